/*
 * Keeps results on standard output apart from messages on standard error, so a redirected result
 * holds no messages.
 */
#include "cli/output.h"

#include <cstdio>
#include <string>

namespace kerbwise {

bool PrintResult(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // Flushing comes first in the test, so it happens even after a short write, and errors held back
  // by buffering show here.
  return std::fflush(stdout) == 0 && written;
}

void SayMessage(std::string_view message) {
  const std::string line = "kerbwise-cli: " + std::string(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace kerbwise
