#pragma once

#include <algorithm>
#include <string_view>

namespace kerbwise {

// Whether `c` is one of the few characters of `set`. Not with find(), which calls memchr once
// per character: tables of thousands of cells are trimmed.
constexpr bool IsOneOf(char c, std::string_view set) {
  return std::ranges::any_of(set, [c](char s) { return s == c; });
}

// The text without the characters of `blanks` around it.
constexpr std::string_view Trimmed(std::string_view text, std::string_view blanks) {
  while (!text.empty() && IsOneOf(text.front(), blanks)) text.remove_prefix(1);
  while (!text.empty() && IsOneOf(text.back(), blanks)) text.remove_suffix(1);
  return text;
}

}  // namespace kerbwise
