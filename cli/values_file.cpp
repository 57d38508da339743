#include "cli/values_file.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "filesystem/io_result.h"

namespace kerbwise {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

// Takes in text a chunk at a time, from `read`, which fills the span it is given but at the end
// and gives how many bytes it put there, until the end, or until the text passes `limit`.
template <typename Read>
Result<std::string, ValuesReadFailure> TakeIn(Read read, std::size_t limit) {
  std::string text;
  std::vector<std::uint8_t> chunk(kChunk);
  for (;;) {
    // Never more than one byte past the limit, so that an endless input ends there.
    const std::size_t wanted = std::min(kChunk, limit + 1 - text.size());
    const Result<std::size_t, Failure> got = read(text.size(), std::span(chunk).first(wanted));
    if (!got.ok()) return ValuesReadFailure(got.failure());
    text.append(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got.value()));
    if (text.size() > limit) {
      return ValuesReadFailure(
          TableFault{.kind = TableFaultKind::TooLarge,
                     .line = static_cast<int>(std::ranges::count(text, '\n')) + 1,
                     .limit = limit});
    }
    if (got.value() < wanted) return text;
  }
}

}  // namespace

Result<std::string, ValuesReadFailure> ReadValuesFile(FileAccess& files,
                                                      const std::filesystem::path& path,
                                                      std::size_t limit) {
  // A pipe too, as a shell's <(...) gives one.
  auto opened = files.Open(path, OpenMode::ReadFrom);
  if (!opened.ok()) {
    return ValuesReadFailure(
        Failure{.kind = FailureKind::CannotOpen, .path = path, .systemError = opened.failure()});
  }
  OpenFile& file = *opened.value();
  // To the end of the file, which may have grown since it was opened.
  return TakeIn(
      [&](std::uint64_t offset, std::span<std::uint8_t> bytes) -> Result<std::size_t, Failure> {
        const IoResult<std::size_t> got = ReadUpTo(file, offset, bytes);
        if (got.ok()) return got.value();
        return Failure{.kind = FailureKind::CannotRead, .path = path, .systemError = got.failure()};
      },
      limit);
  // The file closes on return; a read-only file has nothing left to lose.
}

Result<std::string, ValuesReadFailure> ReadValuesStream(std::istream& in, std::size_t limit) {
  return TakeIn(
      [&](std::uint64_t, std::span<std::uint8_t> bytes) -> Result<std::size_t, Failure> {
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<std::size_t>(in.gcount());
      },
      limit);
}

}  // namespace kerbwise
