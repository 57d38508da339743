/*
 * Reads the FB block of a track object file: it checks the magic, takes the size, scans for the
 * block and returns its place with its words, or the failure of the first step that fails. The
 * overloads that take a path open the file under a shared lock and hand it to those that take an
 * open file, which leave it open for their caller. Those without a tuning pass the default one.
 */
#include "trackfiles/fb_read.h"

#include <array>
#include <vector>

#include "common/word.h"
#include "filesystem/io_result.h"
#include "trackfiles/fb_scan.h"
#include "trackfiles/scan_failure.h"
#include "trackfiles/tuned_scan.h"

namespace kerbwise {

Status CheckTrackObjectMagic(OpenFile& file, const std::filesystem::path& path) {
  std::array<std::uint8_t, kTrackObjectMagic.size()> magic{};
  const IoResult<std::size_t> got = ReadUpTo(file, 0, magic);
  if (!got.ok()) {
    return Failure{.kind = FailureKind::CannotRead, .path = path, .systemError = got.failure()};
  }
  // A file too short to hold the magic, such as an empty one, ends here as NotTrackObjectFile, not
  // as a read error.
  if (got.value() < magic.size() || magic != kTrackObjectMagic) {
    return Failure{.kind = FailureKind::NotTrackObjectFile, .path = path};
  }
  return Done{};
}

Result<FbBlock, Failure> ReadFbBlock(FileAccess& files, const std::filesystem::path& path,
                                     ScanProgress* progress) {
  return ReadFbBlock(files, path, progress, ScanTuning{});
}

Result<FbBlock, Failure> ReadFbBlock(OpenFile& file, const std::filesystem::path& path,
                                     ScanProgress* progress) {
  return ReadFbBlock(file, path, progress, ScanTuning{});
}

Result<FbBlock, Failure> ReadFbBlock(FileAccess& files, const std::filesystem::path& path,
                                     ScanProgress* progress, const ScanTuning& tuning) {
  const auto locked = OpenLocked(files, path, OpenMode::Read, FileLock::Shared, progress, tuning);
  if (!locked.ok()) return locked.failure();
  // Holds either the block or a failure, so the file is closed in both cases before the result
  // goes back.
  auto block = ReadFbBlock(*locked.value().file, path, progress, tuning);
  // Every byte wanted is in: a close that fails now loses nothing.
  static_cast<void>(locked.value().file->Close());
  return block;
}

Result<FbBlock, Failure> ReadFbBlock(OpenFile& file, const std::filesystem::path& path,
                                     ScanProgress* progress, const ScanTuning& tuning) {
  const Status magic = CheckTrackObjectMagic(file, path);
  if (!magic.ok()) return magic.failure();
  const IoResult<std::uint64_t> size = file.Size();
  if (!size.ok()) return ScanFailure(path, size.failure());
  IoResult<FbScan> scan = FindFbBlock(file, size.value(), progress, tuning);
  if (!scan.ok()) return ScanFailure(path, scan.failure());
  FbScan& found = scan.value();
  if (!found.place) {
    return Failure{
        .kind = FailureKind::NoFbBlock, .path = path, .nearestRejected = found.nearestRejected};
  }
  FbBlock block{.place = *found.place, .words = std::move(found.words)};
  // A usable count is at least 4, so empty words cannot mean an empty block: they mean that the
  // scan did not keep the record area, which is then read here by its place.
  if (block.words.empty()) {
    std::vector<std::uint8_t> area(static_cast<std::size_t>(block.place.FbWordCount) * kWordSize);
    const IoStatus read = ReadExactly(file, block.place.FbDataPos, area);
    if (!read.ok()) {
      return Failure{.kind = FailureKind::CannotRead, .path = path, .systemError = read.failure()};
    }
    block.words = WordsOf(area);
  }
  return block;
}

}  // namespace kerbwise
