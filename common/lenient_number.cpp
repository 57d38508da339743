#include "common/lenient_number.h"

#include <cctype>
#include <string>

#include "common/decimal_text.h"
#include "common/trimmed.h"

namespace kerbwise {
namespace {

// The text without its blanks and line feeds, wherever they stand.
std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    if (!IsBlank(c) && c != '\n') kept.push_back(c);
  }
  return kept;
}

int DigitValue(char c, int base) {
  // Starting at `base` marks a character that is no digit; a digit too large for the base, such as
  // 9 in octal, also gives -1.
  int value = base;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

LenientReading WholeNumber(std::string_view digits, int base) {
  LenientReading reading;
  std::size_t used = 0;
  for (; used < digits.size(); ++used) {
    const int digit = DigitValue(digits[used], base);
    if (digit < 0) break;
    reading.value = reading.value * base + digit;
  }
  reading.whole = used > 0 && used == digits.size();
  return reading;
}

}  // namespace

LenientReading LenientNumber(std::string_view text) {
  const std::string kept = WithoutBlanks(text);
  if (kept.size() >= 2 && kept[0] == '&') {
    const char radix = static_cast<char>(std::toupper(static_cast<unsigned char>(kept[1])));
    if (radix == 'H') return WholeNumber(std::string_view(kept).substr(2), 16);
    if (radix == 'O') return WholeNumber(std::string_view(kept).substr(2), 8);
  }
  const auto prefix = ParseDecimalPrefix(kept);
  if (!prefix) return {};
  return {.value = DecimalValue(prefix->number), .whole = prefix->length == kept.size()};
}

std::optional<double> WholeLenientNumber(std::string_view text) {
  const LenientReading reading = LenientNumber(text);
  if (!reading.whole) return std::nullopt;
  return reading.value;
}

}  // namespace kerbwise
