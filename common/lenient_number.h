#pragma once

#include <optional>
#include <string_view>

namespace kerbwise {

// Reads cell text the way a write takes it: blanks, tabs and line feeds are ignored wherever
// they stand; the longest leading decimal number is taken (sign, digits, "." as the point
// whatever the locale, an optional exponent) and reading stops at the first character that
// cannot continue it; "&H" or "&O" start a hexadecimal or octal whole number instead. Text
// that starts with no number reads as 0. A number too large for a double reads as infinity.
double LenientNumber(std::string_view text);

// The number when that reading takes the whole text, blanks aside; nothing when characters are
// left after the number ("1,5", "12abc") or no number starts it ("abc", "&H", an empty text).
std::optional<double> WholeLenientNumber(std::string_view text);

}  // namespace kerbwise
