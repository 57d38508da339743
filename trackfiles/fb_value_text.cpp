#include "trackfiles/fb_value_text.h"

#include <algorithm>
#include <cmath>

#include "common/decimal_text.h"
#include "common/trimmed.h"

namespace kerbwise {
namespace {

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

// The text the read puts into every cell, and most that a person types: a sign or none, whole
// metres and at most one digit of tenths. It needs no rounding, so its FB text is its own digits
// as they stand, put straight after `out`, which is quick enough for a table of thousands; false
// for anything else, which the general way works out. Up to 300 digits before the point the
// value is always a finite double.
bool AppendPlainValueText(std::string_view text, std::string& out) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (negative || text.front() == '+')) text.remove_prefix(1);
  std::size_t wholeDigits = 0;
  while (wholeDigits < text.size() && IsDigit(text[wholeDigits])) ++wholeDigits;
  if (wholeDigits == 0 || wholeDigits > 300) return false;
  char tenth = '0';
  if (wholeDigits < text.size()) {
    if (text.size() != wholeDigits + 2 || text[wholeDigits] != '.' || !IsDigit(text.back())) {
      return false;
    }
    tenth = text.back();
  }
  std::string_view whole = text.substr(0, wholeDigits);
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);

  if (negative && !(whole.empty() && tenth == '0')) out += '-';
  if (whole.size() < 3) out.append(3 - whole.size(), '0');
  out += whole;
  out += '.';
  out += tenth;
  return true;
}

}  // namespace

bool AppendFbValueText(std::string_view cellText, std::string& out) {
  const std::string_view text = Trimmed(cellText);
  if (AppendPlainValueText(text, out)) return true;
  const auto prefix = ParseDecimalPrefix(text);
  if (!prefix || prefix->length != text.size()) return false;
  const DecimalText& number = prefix->number;
  if (!std::isfinite(DecimalValue(number))) return false;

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
  out += (number.negative && !isZero ? "-" : "") + whole + "." + tenths.back();
  return true;
}

std::optional<std::string> FbValueText(std::string_view cellText) {
  std::string text;
  if (!AppendFbValueText(cellText, text)) return std::nullopt;
  return text;
}

}  // namespace kerbwise
