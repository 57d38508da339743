/*
 * Reads standard input to its end and gives the bytes, or a message ready to show. The vector
 * grows by a chunk before each read and is cut back to what came.
 */
#include "cli/standard_input.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "trackfiles/failure.h"
#include "workspace/companion_message.h"
#include "workspace/failure_message.h"

namespace kerbwise {

Result<std::vector<std::uint8_t>, std::string> ReadStandardInput(std::size_t limit) {
  std::vector<std::uint8_t> bytes;
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  for (;;) {
    const std::size_t end = bytes.size();
    bytes.resize(end + kChunk);
    const std::size_t got = std::fread(bytes.data() + end, 1, kChunk, stdin);
    bytes.resize(end + got);
    // Tested after each piece, so endless input stops within a chunk of the limit.
    if (bytes.size() > limit) return StandardInputTooLargeMessage(limit);
    if (got == kChunk) continue;
    // A short read means the end or an error; only ferror tells which.
    if (std::ferror(stdin) != 0) {
      return FailureMessage({.kind = FailureKind::CannotRead,
                             .path = StandardInputName(),
                             .systemError = std::error_code(errno, std::generic_category())});
    }
    return bytes;
  }
}

}  // namespace kerbwise
