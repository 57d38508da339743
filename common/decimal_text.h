#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kerbwise {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number split from its text: sign, the digits before and after the point, and the
// exponent. Parsing never builds a double, so callers can round on the decimal digits.
struct DecimalText {
  bool negative = false;
  std::string integerDigits;
  std::string fractionDigits;
  long long exponent = 0;  // saturates far beyond any double's range
};

// Takes the longest decimal number at the start of text. `length` is how many characters it
// used; nothing when text does not start with a number.
struct DecimalPrefix {
  DecimalText number;
  std::size_t length = 0;
};
std::optional<DecimalPrefix> ParseDecimalPrefix(std::string_view text);

// Whether the whole text is one decimal number without an exponent: an optional sign, then
// digits with an optional "." and digits after it, one digit at least.
bool IsPlainDecimal(std::string_view text);

// The value of a parsed number as a double: infinity past the largest double, 0 below the
// smallest.
double DecimalValue(const DecimalText& number);

}  // namespace kerbwise
