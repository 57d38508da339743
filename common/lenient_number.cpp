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
  int value = base;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

double WholeNumber(std::string_view digits, int base) {
  double value = 0.0;
  for (const char c : digits) {
    const int digit = DigitValue(c, base);
    if (digit < 0) break;
    value = value * base + digit;
  }
  return value;
}

}  // namespace

double LenientNumber(std::string_view text) {
  const std::string kept = WithoutBlanks(text);
  if (kept.size() >= 2 && kept[0] == '&') {
    const char radix = static_cast<char>(std::toupper(static_cast<unsigned char>(kept[1])));
    if (radix == 'H') return WholeNumber(std::string_view(kept).substr(2), 16);
    if (radix == 'O') return WholeNumber(std::string_view(kept).substr(2), 8);
  }
  const auto prefix = ParseDecimalPrefix(kept);
  return prefix ? DecimalValue(prefix->number) : 0.0;
}

}  // namespace kerbwise
