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

// What the reading takes from the start of a text without blanks: its value and how many
// characters it used, none when no number starts it.
struct Reading {
  double value = 0.0;
  std::size_t length = 0;
};

Reading WholeNumber(std::string_view digits, int base) {
  Reading reading;
  for (const char c : digits) {
    const int digit = DigitValue(c, base);
    if (digit < 0) break;
    reading.value = reading.value * base + digit;
    ++reading.length;
  }
  return reading;
}

Reading LeadingNumber(std::string_view kept) {
  if (kept.size() >= 2 && kept[0] == '&') {
    const char radix = static_cast<char>(std::toupper(static_cast<unsigned char>(kept[1])));
    const int base = radix == 'H' ? 16 : radix == 'O' ? 8 : 0;
    if (base != 0) {
      Reading reading = WholeNumber(kept.substr(2), base);
      if (reading.length > 0) reading.length += 2;
      return reading;
    }
  }
  const auto prefix = ParseDecimalPrefix(kept);
  if (!prefix) return {};
  return {DecimalValue(prefix->number), prefix->length};
}

}  // namespace

double LenientNumber(std::string_view text) { return LeadingNumber(WithoutBlanks(text)).value; }

std::optional<double> WholeLenientNumber(std::string_view text) {
  const std::string kept = WithoutBlanks(text);
  const Reading reading = LeadingNumber(kept);
  if (reading.length == 0 || reading.length != kept.size()) return std::nullopt;
  return reading.value;
}

}  // namespace kerbwise
