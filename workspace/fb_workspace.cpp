#include "workspace/fb_workspace.h"

#include <algorithm>

#include "common/lenient_number.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/file_unit.h"
#include "trackfiles/track_file.h"
#include "trackfiles/write_journal.h"

namespace kerbwise {

// The file access is held by reference and must outlive the workspace.
FbWorkspace::FbWorkspace(FileAccess& files, int rowCount) : files_(files), table_(rowCount) {}

Failure FbWorkspace::CellOfWord(Failure failure) const {
  // The failure's column comes in as a word's position within its record; its index in
  // kRecordWordOfValue is the value's position in the table. The row is used as it comes.
  const auto value =
      std::ranges::find(kRecordWordOfValue, failure.column) - kRecordWordOfValue.begin();
  failure.column = kFirstValueColumn + static_cast<int>(value);
  failure.cellText = table_.Cell(failure.row, failure.column);
  return failure;
}

Status FbWorkspace::LoadTrackLength(const std::filesystem::path& path) {
  const auto length = ReadTrackFile(files_, path);
  if (!length.ok()) return length.failure();
  TrackLengthMetres_ = length.value();
  return Done{};
}

Status FbWorkspace::Hold(const std::filesystem::path& path, ScanProgress* progress) {
  Release();
  auto locked = OpenLocked(files_, path, OpenMode::ReadWrite, FileLock::Exclusive, progress);
  if (!locked.ok()) return locked.failure();
  held_ = std::move(locked.value());
  heldPath_ = path;
  return Done{};
}

void FbWorkspace::Release() {
  // Only read and written through, each write flushed: a close that fails loses nothing.
  if (held_) static_cast<void>(held_->file->Close());
  held_.reset();
}

LockedFile* FbWorkspace::HeldFor(const std::filesystem::path& path) {
  return held_ && heldPath_ == path ? &*held_ : nullptr;
}

// A journal beside the file is looked for under the read's shared lock, which no write holds
// beside it, so that one found there was left by a write that is over; it is settled under
// the exclusive lock, and the file read again.
Result<FbBlock, Failure> FbWorkspace::ReadSettled(const std::filesystem::path& path,
                                                  ScanProgress* progress, JournalOutcome& settled) {
  if (LockedFile* held = HeldFor(path)) {
    const auto journal = SettleWriteJournal(files_, *held, path, progress);
    if (!journal.ok()) return journal.failure();
    settled = journal.value();
    return ReadFbBlock(*held->file, path, progress);
  }
  auto locked = OpenLocked(files_, path, OpenMode::Read, FileLock::Shared, progress);
  if (!locked.ok()) return locked.failure();
  if (files_.KindOf(WriteJournalPath(locked.value().resolved)) != PathKind::Missing) {
    static_cast<void>(locked.value().file->Close());
    const auto journal = SettleWriteJournal(files_, path, progress);
    if (!journal.ok()) return journal.failure();
    settled = journal.value();
    locked = OpenLocked(files_, path, OpenMode::Read, FileLock::Shared, progress);
    if (!locked.ok()) return locked.failure();
  }
  auto block = ReadFbBlock(*locked.value().file, path, progress);
  // Every byte wanted is in: a close that fails now loses nothing.
  static_cast<void>(locked.value().file->Close());
  return block;
}

Result<FbRead, Failure> FbWorkspace::ReadFb(const std::filesystem::path& path,
                                            ScanProgress* progress) {
  JournalOutcome journal = JournalOutcome::NoJournal;
  auto block = ReadSettled(path, progress, journal);
  if (!block.ok()) return block.failure();

  // A found block always holds a whole, positive number of records.
  const int records = block.value().place.FbWordCount / kWordsPerRecord;
  // A table of its own, rather than the old one grown: no rows moved, no memory touched twice.
  FbTable table(kFirstRecordRow + records);
  for (int k = 0; k < records; ++k) {
    const int row = kFirstRecordRow + k;
    table.SetCell(row, kRecordNumberColumn, IntegerText(k + 1));  // records count from 1
    table.SetCell(
        row, kStartColumn,
        NumberText(static_cast<double>(RecordStartMetres(TrackLengthMetres_, records, k))));
    for (int value = 0; value < kWordsPerRecord; ++value) {
      const std::int32_t word =
          block.value().words[k * kWordsPerRecord + kRecordWordOfValue[value]];
      table.SetCell(row, kFirstValueColumn + value, IntegerText(MetresFromUnits(word)));
    }
  }
  table_ = std::move(table);
  stored_ = std::move(block.value());
  readWords_ = stored_->words;
  unfinishedWrite_ = false;
  return FbRead{.recordCount = records,
                .completedInterruptedWrite = journal == JournalOutcome::CompletedWrite};
}

Result<WriteRisks, Failure> FbWorkspace::WriteFb(const std::filesystem::path& path,
                                                 ScanProgress* progress, FbWriteMode mode) {
  if (!stored_) return Failure{.kind = FailureKind::NoFbBlock, .path = path};
  // Every cell is looked at before any is refused: the first that is not a number is named,
  // with how many others are not either; failing that, the first that cannot be stored.
  std::optional<Failure> notANumber;
  std::optional<Failure> outOfRange;
  std::vector<std::int32_t> words(readWords_.size());
  const int records = static_cast<int>(words.size()) / kWordsPerRecord;
  for (int k = 0; k < records; ++k) {
    for (int value = 0; value < kWordsPerRecord; ++value) {
      const int row = kFirstRecordRow + k;
      const int column = kFirstValueColumn + value;
      const std::size_t index = k * kWordsPerRecord + kRecordWordOfValue[value];
      const std::string& text = table_.Cell(row, column);
      if (text == IntegerText(MetresFromUnits(readWords_[index]))) {
        words[index] = readWords_[index];
        continue;
      }
      const auto cell = [&](FailureKind kind) {
        return Failure{.kind = kind, .path = path, .row = row, .column = column, .cellText = text};
      };
      const LenientReading metres = LenientNumber(text);
      if (!metres.whole) {
        if (notANumber) {
          ++notANumber->otherCellsNotNumbers;
        } else {
          notANumber = cell(FailureKind::ValueNotANumber);
        }
        continue;
      }
      const auto units = UnitsFromMetres(metres.value);
      if (!units && !outOfRange) outOfRange = cell(FailureKind::ValueOutOfRange);
      words[index] = units.value_or(0);
    }
  }
  if (notANumber) return *notANumber;
  if (outOfRange) return *outOfRange;
  LockedFile* held = HeldFor(path);
  Result<WriteRisks, Failure> written =
      held != nullptr ? WriteFbBlock(files_, *held, path, *stored_, words, progress, mode)
                      : WriteFbBlock(files_, path, *stored_, words, progress, mode);
  // A write stopped before it began leaves everything as it was, as the checks alone do.
  if (!written.ok() && written.failure().kind == FailureKind::Cancelled) return written;
  if (written.ok()) {
    if (mode == FbWriteMode::Write) stored_->words = std::move(words);
  } else if (written.failure().kind == FailureKind::BlockChanged && unfinishedWrite_) {
    // After a write that broke off, the file is expected to differ from what was stored.
    return Failure{.kind = FailureKind::WriteUnfinished, .path = path};
  } else if (written.failure().kind == FailureKind::FalseFbMarker ||
             written.failure().kind == FailureKind::FalseFbCount) {
    written = CellOfWord(written.failure());
  }
  if (mode == FbWriteMode::Write) {
    unfinishedWrite_ = !written.ok() && written.failure().kind == FailureKind::CannotWrite;
  }
  return written;
}

std::int64_t RecordStartMetres(std::int32_t trackLengthMetres, int recordCount, int index) {
  return DivideRoundHalfToEven(trackLengthMetres, recordCount) * index;
}

}  // namespace kerbwise
