#include "trackfiles/fb_value_text.h"

#include <cmath>

#include "common/decimal_text.h"

namespace kerbwise {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Adds one to a string of decimal digits.
void Increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::optional<std::string> FbValueText(std::string_view cellText) {
  const std::string_view text = TrimBlanks(cellText);
  const auto prefix = ParseDecimalPrefix(text);
  if (!prefix || prefix->length != text.size()) return std::nullopt;
  const DecimalText& number = prefix->number;
  if (!std::isfinite(DecimalValue(number))) return std::nullopt;

  // All significant digits in one string, with the point `point` digits from its start.
  std::string digits = number.integerDigits + number.fractionDigits;
  long long point = static_cast<long long>(number.integerDigits.size()) + number.exponent;
  const std::size_t leadingZeros = std::min(digits.find_first_not_of('0'), digits.size());
  digits.erase(0, leadingZeros);
  point -= static_cast<long long>(leadingZeros);
  // Zero has no significant digit, so its exponent says nothing; left as it is, "0e999999999"
  // would make a billion digits before the point.
  if (digits.empty()) point = 0;
  const auto digitAt = [&](long long index) {
    return index >= 0 && index < static_cast<long long>(digits.size())
               ? digits[static_cast<std::size_t>(index)]
               : '0';
  };

  // The value in tenths; a finite double has at most 309 digits before its point.
  std::string tenths;
  for (long long index = 0; index <= point; ++index) tenths.push_back(digitAt(index));
  if (tenths.empty()) tenths = "0";
  if (digitAt(point + 1) >= '5') Increment(tenths);
  const std::size_t nonZero = tenths.find_first_not_of('0');
  tenths.erase(0, std::min(nonZero, tenths.size() - 1));

  const bool isZero = tenths == "0";
  std::string whole = tenths.substr(0, tenths.size() - 1);
  if (whole.size() < 3) whole.insert(0, 3 - whole.size(), '0');
  return (number.negative && !isZero ? "-" : "") + whole + "." + tenths.back();
}

}  // namespace kerbwise
