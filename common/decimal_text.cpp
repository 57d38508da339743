#include "common/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace kerbwise {
namespace {

std::size_t CountDigits(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - from;
}

// Exponents are clamped here: a double spans fewer than 400 decimal orders, and digit strings
// are far shorter than this, so the clamped value decides the same way as the true one.
constexpr long long kExponentLimit = 1'000'000'000;

long long ParseExponentDigits(std::string_view digits) {
  long long value = 0;
  for (const char c : digits) {
    value = std::min(value * 10 + (c - '0'), kExponentLimit);
  }
  return value;
}

}  // namespace

std::optional<DecimalPrefix> ParseDecimalPrefix(std::string_view text) {
  DecimalPrefix result;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    result.number.negative = text[at] == '-';
    ++at;
  }
  const std::size_t integerCount = CountDigits(text, at);
  result.number.integerDigits = std::string(text.substr(at, integerCount));
  at += integerCount;
  std::size_t fractionCount = 0;
  if (at < text.size() && text[at] == '.') {
    fractionCount = CountDigits(text, at + 1);
    result.number.fractionDigits = std::string(text.substr(at + 1, fractionCount));
    if (integerCount > 0 || fractionCount > 0) at += 1 + fractionCount;
  }
  if (integerCount == 0 && fractionCount == 0) return std::nullopt;

  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponentAt = at + 1;
    bool exponentNegative = false;
    if (exponentAt < text.size() && (text[exponentAt] == '+' || text[exponentAt] == '-')) {
      exponentNegative = text[exponentAt] == '-';
      ++exponentAt;
    }
    const std::size_t exponentCount = CountDigits(text, exponentAt);
    if (exponentCount > 0) {
      const long long exponent = ParseExponentDigits(text.substr(exponentAt, exponentCount));
      result.number.exponent = exponentNegative ? -exponent : exponent;
      at = exponentAt + exponentCount;
    }
  }
  result.length = at;
  return result;
}

bool IsPlainDecimal(std::string_view text) {
  const auto prefix = ParseDecimalPrefix(text);
  return prefix && prefix->length == text.size() && text.find_first_of("eE") == std::string::npos;
}

double DecimalValue(const DecimalText& number) {
  const std::string text = (number.integerDigits.empty() ? "0" : number.integerDigits) + "." +
                           number.fractionDigits + "e" + std::to_string(number.exponent);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Out of range is either past the largest double or below the smallest; which one
    // follows from the position of the first significant digit.
    const std::string digits = number.integerDigits + number.fractionDigits;
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    if (firstSignificant == std::string::npos) return 0.0;
    const long long order = static_cast<long long>(number.integerDigits.size()) -
                            static_cast<long long>(firstSignificant) + number.exponent;
    value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return number.negative ? -value : value;
}

}  // namespace kerbwise
