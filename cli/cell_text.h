#pragma once

#include <string_view>

namespace kerbwise {

// Whether the text is one decimal number and nothing else, blanks around it aside: an optional
// sign, then digits with an optional "." and digits after it, one digit at least. A script's
// typo is refused rather than read as 0, as a lenient reading would.
bool IsStrictNumber(std::string_view text);

// Whether the two words are the same, in any case.
bool SameWordInAnyCase(std::string_view a, std::string_view b);

}  // namespace kerbwise
