#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kerbwise {

// The text the window gives a number: a blank before a value of zero or more, a minus sign
// before a negative one, then up to 15 significant digits with "." as the point and no 0
// before the point of a value between -1 and 1 (" 250", "-2.5", " .5", " 0").
std::string NumberText(double value);

// Decimal digits with a minus sign in front of a negative value and no leading blank.
std::string IntegerText(std::int64_t value);

// The `digits` last hexadecimal digits of value, in lower case, the most significant first
// ("0000beef" for 0xBEEF and 8 digits).
std::string HexText(std::uint64_t value, std::size_t digits);

// Whether text holds nothing but hexadecimal digits in lower case, as HexText gives them.
bool IsHexText(std::string_view text);

}  // namespace kerbwise
