#pragma once

#include <algorithm>
#include <string_view>

namespace kerbwise {

// The blanks of every text the program reads, cells and tables alike: spaces and tabs. Line
// ends are not blanks: a table is split into lines first, and a cell with a line end in it is
// not one number.
inline constexpr std::string_view kBlanks = " \t";

// Not with find(), which calls memchr once per character: tables of thousands of cells are
// trimmed.
constexpr bool IsBlank(char c) {
  return std::ranges::any_of(kBlanks, [c](char blank) { return blank == c; });
}

// The text without the blanks around it.
constexpr std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace kerbwise
