/*
 * Judges and trims text given as values or words, by its characters alone: nothing is converted,
 * so a number too long for any numeric type still passes.
 */
#include "cli/cell_text.h"

#include <algorithm>
#include <cctype>

#include "common/trimmed.h"

namespace kerbwise {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view TrimmedText(std::string_view text) { return Trimmed(text, " \t\r"); }

bool IsStrictNumber(std::string_view text) {
  text = TrimmedText(text);
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  bool digits = false;
  bool point = false;
  for (const char c : text) {
    if (IsDigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Refuses what holds no digit: an empty text, "-" or "." alone. Both "5." and "-.5" pass.
  return digits;
}

bool SameWordInAnyCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace kerbwise
