#include "trackfiles/fb_write.h"

#include <cassert>
#include <optional>
#include <vector>

#include "common/word.h"
#include "common/write_under_way.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_scan.h"
#include "trackfiles/write_journal.h"

namespace kerbwise {

Status WriteFbBlock(FileAccess& files, const std::filesystem::path& path, const FbBlock& stored,
                    std::span<const std::int32_t> words, const FbScanOptions& options,
                    FbWriteMode mode) {
  assert(words.size() == stored.words.size());
  const WriteUnderWay underWay;
  const auto opened = OpenTrackObjectFile(files, path, OpenMode::ReadWrite);
  if (!opened.ok()) return opened.failure();
  OpenFile& file = *opened.value();

  // The scan of the file as it stands must find the block where the last read or write found
  // it, so that no other program's marker nearer the end would make the next read find
  // another; then its record area must be exactly as it was.
  const FbBlockPlace& place = stored.place;
  const IoResult<std::uint64_t> sized = file.Size();
  if (!sized.ok()) {
    return Failure{.kind = FailureKind::CannotRead, .path = path, .error = sized.failure()};
  }
  const std::uint64_t size = sized.value();
  const IoResult<bool> foundThere = ScanFindsBlockAt(file, size, place, options);
  if (!foundThere.ok()) return ScanFailure(path, foundThere.failure());
  if (!foundThere.value()) return Failure{.kind = FailureKind::BlockChanged, .path = path};
  // Read with the word after the area, where the file holds one, for the check below.
  const std::uint64_t areaBytes = stored.words.size() * kWordSize;
  const bool wordAfter = place.FbDataPos + areaBytes + kWordSize <= size;
  std::vector<std::uint8_t> onDisk(areaBytes + (wordAfter ? kWordSize : 0));
  const IoStatus read = ReadExactly(file, place.FbDataPos, onDisk);
  if (!read.ok()) {
    return Failure{.kind = FailureKind::CannotRead, .path = path, .error = read.failure()};
  }
  const std::span oldArea = std::span(onDisk).first(areaBytes);
  if (WordsOf(oldArea) != stored.words) {
    return Failure{.kind = FailureKind::BlockChanged, .path = path};
  }
  std::optional<std::int32_t> after;
  if (wordAfter) after = ReadWord(&onDisk[areaBytes]);
  const Status plantsNone = CheckPlantsNoFbBlock(path, place, words, after, size);
  if (!plantsNone.ok()) return plantsNone.failure();
  if (mode == FbWriteMode::ChecksOnly) return Done{};

  std::vector<std::uint8_t> area(words.size() * kWordSize);
  for (std::size_t i = 0; i < words.size(); ++i) WriteWord(&area[i * kWordSize], words[i]);
  const Result<bool> journal = PutWriteJournal(
      files, path, {.fileSize = size, .place = place, .oldArea = oldArea, .newArea = area});
  if (!journal.ok()) return journal.failure();
  IoStatus written = WriteExactly(file, place.FbDataPos, area);
  if (written.ok()) written = file.Flush();
  if (written.ok()) written = file.Close();
  // The journal of a write that failed stays, so that the next read completes the write.
  if (!written.ok()) {
    return Failure{.kind = FailureKind::CannotWrite, .path = path, .error = written.failure()};
  }
  if (journal.value()) {
    // The write is whole: a journal that stays holds the area the file now has, which the next
    // read or write clears.
    static_cast<void>(RemoveWriteJournal(files, path));
  }
  return Done{};
}

}  // namespace kerbwise
