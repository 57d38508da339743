#pragma once

#include <optional>
#include <string_view>

namespace kerbwise {

// What the lenient reading takes from a text, and whether it took all of it.
struct LenientReading {
  double value = 0.0;
  // The number is the whole text, its blanks and line feeds aside: no character is left after
  // it, and there is a number at all.
  bool whole = false;
};

// Reads cell text the way a write takes it: blanks, tabs and line feeds are ignored wherever
// they stand; the longest leading decimal number is taken (sign, digits, "." as the point
// whatever the locale, an optional exponent) and reading stops at the first character that
// cannot continue it; "&H" or "&O" start a hexadecimal or octal whole number instead. Text
// that starts with no number reads as 0. A number too large for a double reads as infinity.
LenientReading LenientNumber(std::string_view text);

// The number when that reading takes the whole text, blanks aside; nothing when characters are
// left after the number ("1,5", "12abc") or no number starts it ("abc", "&H", an empty text).
std::optional<double> WholeLenientNumber(std::string_view text);

}  // namespace kerbwise
