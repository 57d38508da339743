/*
 * Formats numbers as text independently of the locale, and checks hexadecimal text.
 */
#include "common/number_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kerbwise {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

}  // namespace

std::string NumberText(double value) {
  if (value == 0.0) return " 0";
  std::array<char, 64> buffer{};
  // The sign is left to the last line, so the leading 0 can be cut from the front. Fifteen digits
  // turn 0.1 + 0.2 into " .3"; 1e15 needs an exponent and becomes " 1E+15".
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                          std::fabs(value), std::chars_format::general, 15);
  std::string digits(buffer.data(), end);
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
  for (char& c : digits) {
    if (c == 'e') c = 'E';
  }
  return (value < 0 ? "-" : " ") + digits;
}

std::string IntegerText(std::int64_t value) { return std::to_string(value); }

// Filled from the right: short values keep their leading zeros and higher digits are dropped, so
// 0xBEEF with 2 digits gives "ef".
std::string HexText(std::uint64_t value, std::size_t digits) {
  std::string text(digits, '0');
  for (auto digit = text.rbegin(); digit != text.rend(); ++digit, value >>= 4U) {
    *digit = kHexDigits[value & 0xFU];
  }
  return text;
}

bool IsHexText(std::string_view text) {
  // Empty text passes, so a caller that needs digits must check the length as well.
  return text.find_first_not_of(kHexDigits) == std::string_view::npos;
}

}  // namespace kerbwise
