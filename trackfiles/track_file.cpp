#include "trackfiles/track_file.h"

#include <array>
#include <cstring>

#include "common/file_unit.h"
#include "common/word.h"

namespace kerbwise {
namespace {

constexpr std::array<std::uint8_t, 4> kTrackMagic{'K', 'A', 'R', 'T'};
constexpr std::int32_t kTrackVersion = 3000;
constexpr std::size_t kHeadSize = 12;

}  // namespace

Result<std::int32_t> ReadTrackFile(FileAccess& files, const std::filesystem::path& path) {
  std::unique_ptr<OpenFile> file;
  if (const auto error = files.Open(path, OpenMode::Read, file)) {
    return Failure{FailureKind::CannotOpen, path, error};
  }
  std::array<std::uint8_t, kHeadSize> head{};
  std::size_t got = 0;
  if (const auto error = ReadUpTo(*file, 0, head, got)) {
    return Failure{FailureKind::CannotRead, path, error};
  }
  file->Close();

  if (got < 8 || std::memcmp(head.data(), kTrackMagic.data(), kTrackMagic.size()) != 0 ||
      ReadWord(&head[4]) != kTrackVersion) {
    return Failure{FailureKind::NotTrackFile, path};
  }
  if (got < kHeadSize) return Failure{FailureKind::TrackLengthMissing, path};
  return TrackLengthFromUnits(ReadWord(&head[8]));
}

}  // namespace kerbwise
