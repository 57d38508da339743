#include "cli/values_file.h"

#include <cstdint>
#include <span>
#include <vector>

#include "filesystem/io_result.h"

namespace kerbwise {

Result<std::string, Failure> ReadValuesFile(FileAccess& files, const std::filesystem::path& path) {
  // A pipe too, as a shell's <(...) gives one.
  auto opened = files.Open(path, OpenMode::ReadFrom);
  if (!opened.ok()) {
    return Failure{.kind = FailureKind::CannotOpen, .path = path, .systemError = opened.failure()};
  }
  OpenFile& file = *opened.value();
  // To the end of the file, which may have grown since it was opened: a chunk at a time.
  std::string text;
  std::vector<std::uint8_t> chunk(std::size_t{1} << 16);
  for (;;) {
    const IoResult<std::size_t> read = ReadUpTo(file, text.size(), chunk);
    if (!read.ok()) {
      return Failure{.kind = FailureKind::CannotRead, .path = path, .systemError = read.failure()};
    }
    text.append(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(read.value()));
    if (read.value() < chunk.size()) break;
  }
  return text;  // the file closes with it; a read-only file has nothing left to lose
}

}  // namespace kerbwise
