/*
 * Judges the text of single values without copying it: the functions narrow views over the
 * caller's characters. The tests share small helpers that drop a sign, look for digits and drop
 * leading zeros. Only the two number tests trim blanks first; in the others a blank counts as a
 * character.
 */
#include "cli/cell_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/decimal_text.h"
#include "common/trimmed.h"

namespace kerbwise {
namespace {

std::string_view WithoutSign(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return text;
}

bool AllDigits(std::string_view text) {
  // An empty text is refused, so "104," and ",5" fail as decimal comma numbers.
  return !text.empty() && std::ranges::all_of(text, IsDigit);
}

// The text without the zeros that lead its digits, but for the one before the point.
std::string_view WithoutLeadingZeros(std::string_view text) {
  while (text.size() > 1 && text.front() == '0' && IsDigit(text[1])) text.remove_prefix(1);
  return text;
}

}  // namespace

bool IsStrictNumber(std::string_view text) {
  text = Trimmed(text);
  const auto prefix = ParseDecimalPrefix(text);
  return prefix && prefix->length == text.size();
}

bool IsDecimalCommaNumber(std::string_view text) {
  text = WithoutSign(Trimmed(text));
  const auto comma = text.find(',');
  // The split is at the first comma, so "1,234,5" leaves "234,5", which is not all digits.
  return comma != std::string_view::npos && AllDigits(text.substr(0, comma)) &&
         AllDigits(text.substr(comma + 1));
}

bool IsExportText(std::string_view text, std::string_view exportText) {
  const auto sign = [](std::string_view value) { return value.starts_with('-'); };
  if (sign(text) != sign(exportText)) return false;
  if (sign(text)) {
    text.remove_prefix(1);
    exportText.remove_prefix(1);
  }
  // A digit must come first, which refuses an empty text and a second sign.
  return AllDigits(text.substr(0, 1)) &&
         WithoutLeadingZeros(text) == WithoutLeadingZeros(exportText);
}

std::optional<int> RecordNumber(std::string_view text) {
  if (!AllDigits(text)) return std::nullopt;
  text = WithoutLeadingZeros(text);
  int record = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), record);
  // "00" shrinks to "0" and is refused here, as is a number too large for int.
  if (error != std::errc{} || record < 1) return std::nullopt;
  return record;
}

bool SameWordInAnyCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // The cast matters because tolower is undefined for negative char values.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace kerbwise
