#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace kerbwise {

IoStatus PrintResult(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written) return Done{};
  return std::error_code(errno, std::generic_category());
}

void SayMessage(std::string_view message) {
  const std::string line = "kerbwise-cli: " + std::string(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace kerbwise
