#include "trackfiles/write_journal.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "common/word.h"
#include "common/write_under_way.h"
#include "filesystem/io_result.h"
#include "trackfiles/fb_scan.h"
#include "trackfiles/planted_block.h"
#include "trackfiles/scan_failure.h"
#include "trackfiles/tuned_scan.h"

namespace kerbwise {
namespace {

// How a journal stands to the file beside it.
enum class Verdict {
  Broken,      // the journal was cut short itself, so the record area was never touched
  Foreign,     // a whole journal, but not of this file as it is now, or not of this version
  Finished,    // the record area holds the new words
  NeverBegan,  // the record area holds the old words
  CutShort,    // the record area holds some new bytes and the old ones elsewhere
};

Verdict VerdictOf(JournalDefect defect) {
  return defect == JournalDefect::Foreign ? Verdict::Foreign : Verdict::Broken;
}

bool Same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// How a record area `area` at `place` of a file of `size` bytes, whose magic, marker and count
// are in their places, stands to a whole journal. A write cut short leaves each byte of the
// area as it was or as the write meant it; an area with any other byte was not left so by
// this journal's write, as when a copy of the file was put back after it.
Verdict Judge(const WriteJournal& journal, std::uint64_t size, FbBlockPlace place,
              std::span<const std::uint8_t> area) {
  if (size != journal.fileSize || place != journal.place) return Verdict::Foreign;
  if (Same(area, journal.newArea)) return Verdict::Finished;
  if (Same(area, journal.oldArea)) return Verdict::NeverBegan;
  for (std::size_t i = 0; i < area.size(); ++i) {
    if (area[i] != journal.oldArea[i] && area[i] != journal.newArea[i]) return Verdict::Foreign;
  }
  return Verdict::CutShort;
}

// How a track object file stands to a whole journal, and what JudgeFile read of it besides:
// the file's size, and the word after the record area at the journal's place where the file
// holds one.
struct FileJudgement {
  Verdict verdict = Verdict::Foreign;
  std::uint64_t size = 0;
  std::optional<std::int32_t> after;
};

// Reads the magic and the block at the journal's place in the open track object file and
// judges it. The journal's place lies inside a file of the journal's size (see ParseJournal).
IoResult<FileJudgement> JudgeFile(OpenFile& file, const WriteJournal& journal) {
  FileJudgement judgement;
  const IoResult<std::uint64_t> size = file.Size();
  if (!size.ok()) return size.failure();
  judgement.size = size.value();
  const std::uint64_t dataPos = journal.place.FbDataPos;
  if (judgement.size != journal.fileSize || dataPos < kTrackObjectMagic.size() + kFbHeaderBytes) {
    return judgement;
  }
  std::array<std::uint8_t, kTrackObjectMagic.size()> magic{};
  const IoStatus magicRead = ReadExactly(file, 0, magic);
  if (!magicRead.ok()) return magicRead.failure();
  if (magic != kTrackObjectMagic) return judgement;
  const bool wordAfter = judgement.size - dataPos >= journal.newArea.size() + kWordSize;
  std::vector<std::uint8_t> block(kFbHeaderBytes + journal.newArea.size() +
                                  (wordAfter ? kWordSize : 0));
  const IoStatus blockRead = ReadExactly(file, dataPos - kFbHeaderBytes, block);
  if (!blockRead.ok()) return blockRead.failure();
  if (ReadWord(block.data()) != kFbMarker ||
      ReadWord(&block[kWordSize]) != journal.place.FbWordCount) {
    return judgement;
  }
  const auto area = std::span(block).subspan(kFbHeaderBytes, journal.newArea.size());
  if (wordAfter) judgement.after = ReadWord(&block[kFbHeaderBytes + area.size()]);
  judgement.verdict = Judge(journal, judgement.size, journal.place, area);
  return judgement;
}

// A track object file as it stood before a write began: the open file, but with the record
// area of the journal's place read as the journal's old bytes there.
class FileBeforeWrite final : public OpenFile {
 public:
  FileBeforeWrite(OpenFile& file, const WriteJournal& journal) : file_(file), journal_(journal) {}

  IoResult<std::uint64_t> Size() override { return file_.Size(); }
  IoResult<FileIdentity> Identity() override { return file_.Identity(); }
  IoStatus Lock(FileLock /*lock*/) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  IoResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    const IoResult<std::size_t> done = file_.ReadAt(offset, bytes);
    if (!done.ok()) return done;
    const std::uint64_t begin = std::max(offset, journal_.place.FbDataPos);
    const std::uint64_t end =
        std::min(offset + done.value(), journal_.place.FbDataPos + journal_.oldArea.size());
    for (std::uint64_t at = begin; at < end; ++at) {
      bytes[at - offset] = journal_.oldArea[at - journal_.place.FbDataPos];
    }
    return done;
  }
  // Only read.
  IoResult<std::size_t> WriteAt(std::uint64_t /*offset*/,
                                std::span<const std::uint8_t> /*bytes*/) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  IoResult<std::size_t> Write(std::span<const std::uint8_t> /*bytes*/) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  IoResult<FilePermissions> Permissions() override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  IoStatus SetPermissions(const FilePermissions& /*permissions*/) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  IoStatus Flush() override { return Done{}; }
  IoStatus Close() override { return Done{}; }

 private:
  OpenFile& file_;
  const WriteJournal& journal_;
};

// Whether the write the journal tells of passes the checks the write itself makes before it
// writes: the scan of the file as it stood before the write finds the block at the journal's
// place, and the new record area plants no other block nearer the end. Otherwise the journal
// was not made by a write to this file's block, and is not applied.
IoResult<bool> PassesTheWritesChecks(OpenFile& file, const WriteJournal& journal,
                                     const FileJudgement& judged, ScanProgress* progress,
                                     const ScanTuning& tuning) {
  FileBeforeWrite before(file, journal);
  const IoResult<bool> found =
      ScanFindsBlockAt(before, judged.size, journal.place, progress, tuning);
  if (!found.ok() || !found.value()) return found;
  return !FindPlantedBlock(journal.place, WordsOf(journal.newArea), judged.after, judged.size);
}

IoResult<std::vector<std::uint8_t>> ReadJournalFile(FileAccess& files,
                                                    const std::filesystem::path& journalPath) {
  const auto file = files.Open(journalPath, OpenMode::Read);
  if (!file.ok()) return file.failure();
  // One byte more than the largest journal tells a file too large to be one.
  std::vector<std::uint8_t> bytes(kLargestJournalBytes + 1);
  const IoResult<std::size_t> got = ReadUpTo(*file.value(), 0, bytes);
  if (!got.ok()) return got.failure();
  bytes.resize(got.value());
  return bytes;
}

// Clears a journal found in the way of a new one, where the file no longer needs it: it was
// cut short itself, or its write finished or never began on the block as it is now.
Status ClearEarlierJournal(FileAccess& files, const std::filesystem::path& path,
                           const std::filesystem::path& journalPath, const WriteJournal& now) {
  const auto bytes = ReadJournalFile(files, journalPath);
  if (!bytes.ok()) {
    return Failure{.kind = FailureKind::JournalInTheWay,
                   .path = path,
                   .systemError = bytes.failure(),
                   .journal = journalPath};
  }
  const auto earlier = ParseJournal(bytes.value());
  const Verdict verdict = earlier.ok()
                              ? Judge(earlier.value(), now.fileSize, now.place, now.oldArea)
                              : VerdictOf(earlier.failure());
  if (verdict == Verdict::Foreign || verdict == Verdict::CutShort) {
    return Failure{.kind = FailureKind::JournalInTheWay, .path = path, .journal = journalPath};
  }
  const IoStatus removed = files.Remove(journalPath);
  if (!removed.ok()) {
    return Failure{.kind = FailureKind::JournalInTheWay,
                   .path = path,
                   .systemError = removed.failure(),
                   .journal = journalPath};
  }
  return Done{};
}

// Writes the journal's new record area into the open track object file and flushes it.
IoStatus CompleteWrite(OpenFile& file, const WriteJournal& journal) {
  const WriteUnderWay underWay;
  const IoStatus written = WriteExactly(file, journal.place.FbDataPos, journal.newArea);
  return written.ok() ? file.Flush() : written;
}

// Removes the journal at `journalPath`; one that cannot be removed holds nothing the file
// needs, and a later read or write clears it or reports it.
void RemoveJournal(FileAccess& files, const std::filesystem::path& journalPath) {
  static_cast<void>(files.Remove(journalPath));
}

std::error_code ErrorOf(const IoStatus& status) {
  return status.ok() ? std::error_code{} : status.failure();
}

bool IsMissing(const std::error_code& error) {
  return error == std::errc::no_such_file_or_directory;
}

// What settling a journal works on: the open track object file, locked so that no write of
// ours goes on, its name for messages, and its journal's.
struct Settling {
  FileAccess& files;
  OpenFile& file;
  const std::filesystem::path& path;
  const std::filesystem::path& journalPath;
  Failure Mismatch() const {
    return Failure{.kind = FailureKind::JournalMismatch, .path = path, .journal = journalPath};
  }
};

// The bytes of the journal beside the file, or nothing where there is none: none there, or one
// that another program, or a version of ours that took no lock, removed meanwhile.
Result<std::optional<std::vector<std::uint8_t>>, Failure> FindJournal(const Settling& settling) {
  switch (settling.files.KindOf(settling.journalPath)) {
    case PathKind::Missing:
      return std::optional<std::vector<std::uint8_t>>{};
    case PathKind::RegularFile:
      break;
    case PathKind::Folder:
    case PathKind::Stream:
    case PathKind::Other:
      return settling.Mismatch();
  }
  auto bytes = ReadJournalFile(settling.files, settling.journalPath);
  if (!bytes.ok() && IsMissing(bytes.failure())) return std::optional<std::vector<std::uint8_t>>{};
  if (!bytes.ok()) {
    return Failure{.kind = FailureKind::CannotRead,
                   .path = settling.journalPath,
                   .systemError = bytes.failure()};
  }
  return std::optional(std::move(bytes.value()));
}

// Completes the write that the journal tells of, cut short in the file as `judged` found it,
// where it passes the write's own checks; `notWritable` is why the file could only be opened
// for reading, if it could. With `closes`, the write is whole once the file is closed.
Result<JournalOutcome, Failure> CompleteCutShortWrite(
    const Settling& settling, const WriteJournal& journal, const FileJudgement& judged,
    ScanProgress* progress, const ScanTuning& tuning, std::error_code notWritable, bool closes) {
  const IoResult<bool> passes =
      PassesTheWritesChecks(settling.file, journal, judged, progress, tuning);
  if (!passes.ok()) return ScanFailure(settling.path, passes.failure());
  if (!passes.value()) return settling.Mismatch();
  IoStatus completed = notWritable ? IoStatus(notWritable) : CompleteWrite(settling.file, journal);
  if (completed.ok() && closes) completed = settling.file.Close();
  if (!completed.ok()) {
    return Failure{.kind = FailureKind::CannotFinishWrite,
                   .path = settling.path,
                   .systemError = completed.failure(),
                   .journal = settling.journalPath};
  }
  RemoveJournal(settling.files, settling.journalPath);
  return JournalOutcome::CompletedWrite;
}

// Settles the journal beside the file: finds it, takes it apart, judges the file by it, and
// completes, clears or keeps it.
Result<JournalOutcome, Failure> SettleLocked(const Settling& settling, ScanProgress* progress,
                                             const ScanTuning& tuning, std::error_code notWritable,
                                             bool closes) {
  const auto bytes = FindJournal(settling);
  if (!bytes.ok()) return bytes.failure();
  if (!bytes.value()) return JournalOutcome::NoJournal;
  const auto journal = ParseJournal(*bytes.value());
  if (!journal.ok() && VerdictOf(journal.failure()) == Verdict::Foreign) return settling.Mismatch();
  if (journal.ok()) {
    const IoResult<FileJudgement> judged = JudgeFile(settling.file, journal.value());
    if (!judged.ok()) {
      return Failure{
          .kind = FailureKind::CannotRead, .path = settling.path, .systemError = judged.failure()};
    }
    if (judged.value().verdict == Verdict::Foreign) return settling.Mismatch();
    if (judged.value().verdict == Verdict::CutShort) {
      return CompleteCutShortWrite(settling, journal.value(), judged.value(), progress, tuning,
                                   notWritable, closes);
    }
  }
  // Cut short itself, so never acted on, or of a write that finished or never began.
  RemoveJournal(settling.files, settling.journalPath);
  return JournalOutcome::Cleared;
}

}  // namespace

Result<JournalFile, Failure> PutWriteJournal(FileAccess& files, const std::filesystem::path& path,
                                             const std::filesystem::path& resolved,
                                             const WriteJournal& journal) {
  const std::filesystem::path journalPath = WriteJournalPath(resolved);
  auto created = files.Open(journalPath, OpenMode::CreateNew);
  if (!created.ok() && created.failure() == std::errc::file_exists) {
    const Status cleared = ClearEarlierJournal(files, path, journalPath, journal);
    if (!cleared.ok()) return cleared.failure();
    created = files.Open(journalPath, OpenMode::CreateNew);
    if (!created.ok() && created.failure() == std::errc::file_exists) {
      return Failure{.kind = FailureKind::JournalInTheWay, .path = path, .journal = journalPath};
    }
  }
  if (!created.ok()) return JournalFile{.unprotected = created.failure()};
  // A journal that cannot be written or made durable protects less, or not at all, but never
  // misleads: the next read removes one that was cut short. So the write goes on whatever these
  // calls give.
  JournalFile made{.file = std::move(created.value())};
  made.unprotected = ErrorOf(WriteExactly(*made.file, 0, JournalBytes(journal)));
  if (!made.unprotected) made.unprotected = ErrorOf(made.file->Flush());
  if (!made.unprotected) static_cast<void>(files.FlushFolder(journalPath.parent_path()));
  return made;
}

void RemoveOwnWriteJournal(FileAccess& files, const std::filesystem::path& resolved,
                           JournalFile& journal) {
  if (journal.file == nullptr) return;
  const std::filesystem::path journalPath = WriteJournalPath(resolved);
  const IoResult<FileIdentity> made = journal.file->Identity();
  // Closed before it is removed: Windows removes no file that is open without its leave to.
  static_cast<void>(journal.file->Close());
  journal.file.reset();
  const IoResult<FileIdentity> named = files.IdentityOf(journalPath);
  if (made.ok() && named.ok() && made.value() == named.value()) RemoveJournal(files, journalPath);
}

Result<JournalOutcome, Failure> SettleWriteJournal(FileAccess& files,
                                                   const std::filesystem::path& path,
                                                   ScanProgress* progress) {
  return SettleWriteJournal(files, path, progress, ScanTuning{});
}

Result<JournalOutcome, Failure> SettleWriteJournal(FileAccess& files, const LockedFile& locked,
                                                   const std::filesystem::path& path,
                                                   ScanProgress* progress) {
  return SettleWriteJournal(files, locked, path, progress, ScanTuning{});
}

Result<JournalOutcome, Failure> SettleWriteJournal(FileAccess& files,
                                                   const std::filesystem::path& path,
                                                   ScanProgress* progress,
                                                   const ScanTuning& tuning) {
  // Opened for writing where it can be, in case the write must be completed; a file that can
  // only be read still tells whether its journal can go, under a shared lock, which no write
  // holds beside it.
  auto locked = OpenLocked(files, path, OpenMode::ReadWrite, FileLock::Exclusive, progress, tuning);
  std::error_code notWritable;
  if (!locked.ok() && locked.failure().kind == FailureKind::CannotOpen &&
      locked.failure().systemError != FileAccessError::InUse) {
    notWritable = locked.failure().systemError;
    locked = OpenLocked(files, path, OpenMode::Read, FileLock::Shared, progress, tuning);
  }
  if (!locked.ok()) return locked.failure();
  OpenFile& file = *locked.value().file;
  const std::filesystem::path journalPath = WriteJournalPath(locked.value().resolved);
  auto settled =
      SettleLocked({files, file, path, journalPath}, progress, tuning, notWritable, true);
  // Closed already where a write was completed; otherwise only read, and a close that fails
  // loses nothing.
  static_cast<void>(file.Close());
  return settled;
}

Result<JournalOutcome, Failure> SettleWriteJournal(FileAccess& files, const LockedFile& locked,
                                                   const std::filesystem::path& path,
                                                   ScanProgress* progress,
                                                   const ScanTuning& tuning) {
  const std::filesystem::path journalPath = WriteJournalPath(locked.resolved);
  return SettleLocked({files, *locked.file, path, journalPath}, progress, tuning, {}, false);
}

}  // namespace kerbwise
