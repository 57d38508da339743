#include "cli/cell_text.h"

#include <algorithm>
#include <cctype>

#include "common/decimal_text.h"
#include "common/trimmed.h"

namespace kerbwise {
bool IsStrictNumber(std::string_view text) { return IsPlainDecimal(Trimmed(text)); }

bool SameWordInAnyCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace kerbwise
