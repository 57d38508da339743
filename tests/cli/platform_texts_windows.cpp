/*
 * Puts "\r\n" for each "\n" in a message, so "a\n" becomes "a\r\n".
 */
#include "cli/platform_texts.h"

namespace kerbwise::testing {

std::string ErrorText(std::string_view text) {
  std::string lines;
  for (const char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return lines;
}

const char* const kMissingFolder = "none";

}  // namespace kerbwise::testing
