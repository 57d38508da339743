#include <cerrno>
#include <system_error>

#include "cli/console_output.h"

namespace kerbwise {

// A terminal takes the bytes of UTF-8 as a file does.
IoStatus WriteStandardStream(std::FILE* stream, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  if (std::fflush(stream) == 0 && written) return Done{};
  return std::error_code(errno, std::generic_category());
}

}  // namespace kerbwise
