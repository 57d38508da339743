#include "common/number_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kerbwise {

std::string NumberText(double value) {
  if (value == 0.0) return " 0";
  std::array<char, 64> buffer{};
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

}  // namespace kerbwise
