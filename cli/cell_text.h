#pragma once

#include <optional>
#include <string_view>

namespace kerbwise {

// Whether the text is one decimal number and nothing else, blanks around it aside: an optional
// sign, then digits with an optional "." and digits after it, one digit at least, then an
// optional exponent ("1e9"). A script's typo is refused rather than read as 0, as a lenient
// reading would; a number too large for the file is the write's to refuse, as out of range.
bool IsStrictNumber(std::string_view text);

// Whether the text, blanks around it aside, is a number with a decimal comma: an optional sign,
// digits, one comma and digits, as a spreadsheet of many a locale writes 104.5 ("104,5").
bool IsDecimalCommaNumber(std::string_view text);

// Whether `text` is exactly `exportText`, a value as the FB text export writes it ("010.0"),
// leading zeros before the point aside: "10.0" and "0010.0" are the text of "010.0", "10" and
// "010.00" are not.
bool IsExportText(std::string_view text, std::string_view exportText);

// The record that the text names: digits alone, of any length, leading zeros included, for a
// record from 1 up; nothing for any other text, and for a number past any count of records.
std::optional<int> RecordNumber(std::string_view text);

// Whether the two words are the same, in any case.
bool SameWordInAnyCase(std::string_view a, std::string_view b);

}  // namespace kerbwise
