/*
 * Reads the head of a track file in one go, checks it from the front, and hands the length word on
 * for conversion to metres.
 */
#include "trackfiles/track_file.h"

#include <array>
#include <cstring>

#include "common/word.h"
#include "filesystem/io_result.h"
#include "trackfiles/file_unit.h"

namespace kerbwise {
namespace {

constexpr std::int32_t kTrackVersion = 3000;
constexpr std::size_t kHeadSize = 12;

}  // namespace

Result<std::int32_t, Failure> ReadTrackFile(FileAccess& files, const std::filesystem::path& path) {
  const auto file = files.Open(path, OpenMode::Read);
  if (!file.ok()) {
    return Failure{.kind = FailureKind::CannotOpen, .path = path, .systemError = file.failure()};
  }
  std::array<std::uint8_t, kHeadSize> head{};
  const IoResult<std::size_t> read = ReadUpTo(*file.value(), 0, head);
  if (!read.ok()) {
    return Failure{.kind = FailureKind::CannotRead, .path = path, .systemError = read.failure()};
  }
  // Every byte wanted is in: a close that fails now loses nothing.
  static_cast<void>(file.value()->Close());

  const std::size_t got = read.value();
  // The byte count is tested first, so a seven-byte file fails here even if it starts with the
  // magic.
  if (got < 8 || std::memcmp(head.data(), kTrackMagic.data(), kTrackMagic.size()) != 0 ||
      ReadWord(&head[4]) != kTrackVersion) {
    return Failure{.kind = FailureKind::NotTrackFile, .path = path};
  }
  // With 8 to 11 bytes the magic and version are proven but the length is cut off; going on would
  // take unread bytes of `head` for it.
  if (got < kHeadSize) return Failure{.kind = FailureKind::TrackLengthMissing, .path = path};
  return TrackLengthFromUnits(ReadWord(&head[8]));
}

}  // namespace kerbwise
