#include "trackfiles/fb_write.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <vector>

#include "common/word.h"
#include "common/write_under_way.h"
#include "filesystem/io_result.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_scan.h"
#include "trackfiles/planted_block.h"
#include "trackfiles/scan_failure.h"
#include "trackfiles/tuned_scan.h"
#include "trackfiles/write_journal.h"

namespace kerbwise {
namespace {

// A failure that names a word of the record area by its record, from 1, and its place in the
// record, with the count of the block that the next read would find instead.
Failure NamingWord(FailureKind kind, const std::filesystem::path& path, std::size_t word,
                   std::int32_t otherBlockCount) {
  return Failure{.kind = kind,
                 .path = path,
                 .row = static_cast<int>(word / kWordsPerRecord) + 1,
                 .column = static_cast<int>(word % kWordsPerRecord),
                 .otherBlockCount = otherBlockCount};
}

// Whether the file at the locked file's name is still the locked file.
IoResult<bool> StillNamed(FileAccess& files, const LockedFile& locked, const FileIdentity& open) {
  const IoResult<FileIdentity> named = files.IdentityOf(locked.resolved);
  if (!named.ok()) {
    if (named.failure() == std::errc::no_such_file_or_directory) return false;
    return named.failure();
  }
  return named.value() == open;
}

// Whether the locked file is still, just before its record area is written, the file as the
// write's checks found it: the file at its name, of `size` bytes, with the marker and the
// count at `place` and the record area `oldArea` after them. Another program that takes no
// lock may have saved the file, or put another in its place, since. The bytes are read last,
// so that a save before any of these calls is seen.
IoResult<bool> LooksAsChecked(FileAccess& files, const LockedFile& locked, const FileIdentity& open,
                              std::uint64_t size, const FbBlockPlace& place,
                              std::span<const std::uint8_t> oldArea) {
  const IoResult<bool> named = StillNamed(files, locked, open);
  if (!named.ok() || !named.value()) return named;
  OpenFile& file = *locked.file;
  const IoResult<std::uint64_t> sizeNow = file.Size();
  if (!sizeNow.ok()) return sizeNow.failure();
  if (sizeNow.value() != size) return false;
  std::vector<std::uint8_t> block(kFbHeaderBytes + oldArea.size());
  const IoStatus read = ReadExactly(file, place.FbDataPos - kFbHeaderBytes, block);
  if (!read.ok()) return read.failure();
  return ReadWord(block.data()) == kFbMarker && ReadWord(&block[kWordSize]) == place.FbWordCount &&
         std::ranges::equal(std::span(block).subspan(kFbHeaderBytes), oldArea);
}

}  // namespace

Result<WriteRisks, Failure> WriteFbBlock(FileAccess& files, const std::filesystem::path& path,
                                         const FbBlock& stored, std::span<const std::int32_t> words,
                                         ScanProgress* progress, FbWriteMode mode) {
  return WriteFbBlock(files, path, stored, words, progress, mode, ScanTuning{});
}

Result<WriteRisks, Failure> WriteFbBlock(FileAccess& files, const LockedFile& locked,
                                         const std::filesystem::path& path, const FbBlock& stored,
                                         std::span<const std::int32_t> words,
                                         ScanProgress* progress, FbWriteMode mode) {
  return WriteFbBlock(files, locked, path, stored, words, progress, mode, ScanTuning{});
}

Result<WriteRisks, Failure> WriteFbBlock(FileAccess& files, const std::filesystem::path& path,
                                         const FbBlock& stored, std::span<const std::int32_t> words,
                                         ScanProgress* progress, FbWriteMode mode,
                                         const ScanTuning& tuning) {
  // From the open of the file on, as the write into a file held open already is from its
  // first read.
  const WriteUnderWay underWay;
  auto locked = OpenLocked(files, path, OpenMode::ReadWrite, FileLock::Exclusive, progress, tuning);
  if (!locked.ok()) return locked.failure();
  auto written = WriteFbBlock(files, locked.value(), path, stored, words, progress, mode, tuning);
  // The lock goes with the close, once the journal is gone; a close may still report that
  // what was written did not reach the disk.
  const IoStatus closed = locked.value().file->Close();
  if (written.ok() && !closed.ok()) {
    return Failure{.kind = FailureKind::CannotWrite, .path = path, .systemError = closed.failure()};
  }
  return written;
}

Result<WriteRisks, Failure> WriteFbBlock(FileAccess& files, const LockedFile& locked,
                                         const std::filesystem::path& path, const FbBlock& stored,
                                         std::span<const std::int32_t> words,
                                         ScanProgress* progress, FbWriteMode mode,
                                         const ScanTuning& tuning) {
  assert(words.size() == stored.words.size());
  const WriteUnderWay underWay;
  OpenFile& file = *locked.file;
  const Status magic = CheckTrackObjectMagic(file, path);
  if (!magic.ok()) return magic.failure();

  // The scan of the file as it stands must find the block where the last read or write found
  // it, so that no other program's marker nearer the end would make the next read find
  // another; then its record area must be exactly as it was.
  const FbBlockPlace& place = stored.place;
  const IoResult<std::uint64_t> sized = file.Size();
  if (!sized.ok()) {
    return Failure{.kind = FailureKind::CannotRead, .path = path, .systemError = sized.failure()};
  }
  const std::uint64_t size = sized.value();
  const IoResult<bool> foundThere = ScanFindsBlockAt(file, size, place, progress, tuning);
  if (!foundThere.ok()) return ScanFailure(path, foundThere.failure());
  if (!foundThere.value()) return Failure{.kind = FailureKind::BlockChanged, .path = path};
  // Read with the word after the area, where the file holds one, for the check below.
  const std::uint64_t areaBytes = stored.words.size() * kWordSize;
  const bool wordAfter = place.FbDataPos + areaBytes + kWordSize <= size;
  std::vector<std::uint8_t> onDisk(areaBytes + (wordAfter ? kWordSize : 0));
  const IoStatus read = ReadExactly(file, place.FbDataPos, onDisk);
  if (!read.ok()) {
    return Failure{.kind = FailureKind::CannotRead, .path = path, .systemError = read.failure()};
  }
  const std::span oldArea = std::span(onDisk).first(areaBytes);
  if (WordsOf(oldArea) != stored.words) {
    return Failure{.kind = FailureKind::BlockChanged, .path = path};
  }
  std::optional<std::int32_t> after;
  if (wordAfter) after = ReadWord(&onDisk[areaBytes]);
  if (const auto planted = FindPlantedBlock(place, words, after, size)) {
    return NamingWord(planted->isCount ? FailureKind::FalseFbCount : FailureKind::FalseFbMarker,
                      path, planted->word, planted->count);
  }
  if (const auto marker = FindNewMarker(stored.words, words)) {
    return NamingWord(FailureKind::FalseFbMarker, path, *marker, 0);
  }
  WriteRisks risks{.noLock = locked.unlocked};
  if (mode == FbWriteMode::ChecksOnly) return risks;

  std::vector<std::uint8_t> area(words.size() * kWordSize);
  for (std::size_t i = 0; i < words.size(); ++i) WriteWord(&area[i * kWordSize], words[i]);
  auto journal =
      PutWriteJournal(files, path, locked.resolved,
                      {.fileSize = size, .place = place, .oldArea = oldArea, .newArea = area});
  if (!journal.ok()) return journal.failure();
  risks.noJournal = journal.value().unprotected;
  // A failure of these looks leaves the file as it was, so the journal goes.
  const auto refuse = [&](const IoResult<bool>& looked) -> Failure {
    RemoveOwnWriteJournal(files, locked.resolved, journal.value());
    if (!looked.ok()) {
      return Failure{
          .kind = FailureKind::CannotRead, .path = path, .systemError = looked.failure()};
    }
    return Failure{.kind = FailureKind::ChangedWhileWriting, .path = path};
  };
  const IoResult<FileIdentity> open = file.Identity();
  if (!open.ok()) return refuse(open.failure());
  const IoResult<bool> unchanged =
      LooksAsChecked(files, locked, open.value(), size, place, oldArea);
  if (!unchanged.ok() || !unchanged.value()) return refuse(unchanged);
  IoStatus written = WriteExactly(file, place.FbDataPos, area);
  if (written.ok()) written = file.Flush();
  // The journal of a write that failed stays, so that the next read completes the write.
  if (!written.ok()) {
    return Failure{
        .kind = FailureKind::CannotWrite, .path = path, .systemError = written.failure()};
  }
  // A file put in the place of this one since the look above was not written to: the write
  // went into the file that no name leads to now, or that another name does.
  const IoResult<bool> stillNamed = StillNamed(files, locked, open.value());
  if (!stillNamed.ok()) {
    return Failure{
        .kind = FailureKind::CannotWrite, .path = path, .systemError = stillNamed.failure()};
  }
  if (!stillNamed.value()) return refuse(stillNamed);
  RemoveOwnWriteJournal(files, locked.resolved, journal.value());
  return risks;
}

}  // namespace kerbwise
