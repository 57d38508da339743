#pragma once

#include <string_view>

namespace kerbwise {

// The text without the characters of `blanks` around it. By hand rather than with
// find_first_not_of: tables of thousands of cells of a few characters each go through here.
constexpr std::string_view Trimmed(std::string_view text, std::string_view blanks) {
  while (!text.empty() && blanks.find(text.front()) != std::string_view::npos) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blanks.find(text.back()) != std::string_view::npos) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace kerbwise
