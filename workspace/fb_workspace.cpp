/*
 * Carries the FB values between a track file and the table of text cells. A read settles any
 * journal, scans for the block, and builds the cells from its words; a write turns the cells back
 * into words and hands them to WriteFbBlock with the stored block to check against. Two copies of
 * the words link these steps: one follows each successful write, the other stays as the read left
 * it. The track length only shapes the start column, so it must be loaded before the read.
 */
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

Result<FbRead> FbWorkspace::ReadFb(const std::filesystem::path& path, ScanProgress* progress) {
  const FbScanOptions options{.progress = progress};
  const auto journal = SettleWriteJournal(files_, path, options);
  if (!journal.ok()) return journal.failure();
  auto block = ReadFbBlock(files_, path, options);
  if (!block.ok()) return block.failure();

  // A found block always holds a whole, positive number of records.
  const int records = block.value().place.FbWordCount / kWordsPerRecord;
  // A table of its own, rather than the old one grown: no rows moved, no memory touched twice.
  FbTable table(kFirstRecordRow + records);
  // Rounded once, then summed: 1000 metres over 400 records is 2.5, which rounds to 2, so the
  // starts run 0, 2, 4 up to 798.
  const auto metresPerRecord =
      static_cast<std::int32_t>(DivideRoundHalfToEven(TrackLengthMetres_, records));
  std::int64_t start = 0;
  for (int k = 0; k < records; ++k) {
    const int row = kFirstRecordRow + k;
    table.SetCell(row, kRecordNumberColumn, IntegerText(k + 1));  // records count from 1
    table.SetCell(row, kStartColumn, NumberText(static_cast<double>(start)));
    start += metresPerRecord;
    for (int value = 0; value < kWordsPerRecord; ++value) {
      const std::int32_t word =
          block.value().words[k * kWordsPerRecord + kRecordWordOfValue[value]];
      table.SetCell(row, kFirstValueColumn + value, IntegerText(MetresFromUnits(word)));
    }
  }
  // Every failure has returned by now, so a failed read leaves the old table and block together.
  table_ = std::move(table);
  stored_ = std::move(block.value());
  readWords_ = stored_->words;
  unfinishedWrite_ = false;
  return FbRead{.recordCount = records,
                .completedInterruptedWrite = journal.value() == JournalOutcome::CompletedWrite};
}

Status FbWorkspace::WriteFb(const std::filesystem::path& path, ScanProgress* progress,
                            FbWriteMode mode) {
  if (!stored_) return Failure{.kind = FailureKind::NoFbBlock, .path = path};
  std::vector<std::int32_t> words(readWords_.size());
  const int records = static_cast<int>(words.size()) / kWordsPerRecord;
  for (int k = 0; k < records; ++k) {
    for (int value = 0; value < kWordsPerRecord; ++value) {
      const int row = kFirstRecordRow + k;
      const int column = kFirstValueColumn + value;
      const std::size_t index = k * kWordsPerRecord + kRecordWordOfValue[value];
      const std::string& text = table_.Cell(row, column);
      // An untouched cell gives back its exact word, since its text is a conversion that may not
      // show all of it. The match is on text: "7.0" against "7" counts as edited and is parsed.
      if (text == IntegerText(MetresFromUnits(readWords_[index]))) {
        words[index] = readWords_[index];
        continue;
      }
      const auto units = UnitsFromMetres(LenientNumber(text));
      if (!units) {
        return Failure{.kind = FailureKind::ValueOutOfRange,
                       .path = path,
                       .row = row,
                       .column = column,
                       .cellText = text};
      }
      words[index] = *units;
    }
  }
  Status written = WriteFbBlock(files_, path, *stored_, words, {.progress = progress}, mode);
  // A write stopped before it began leaves everything as it was, as the checks alone do.
  if (!written.ok() && written.failure().kind == FailureKind::Cancelled) return written;
  if (written.ok()) {
    // readWords_ stays as it is, because unedited cells still show the text made from it.
    if (mode == FbWriteMode::Write) stored_->words = std::move(words);
  } else if (written.failure().kind == FailureKind::BlockChanged && unfinishedWrite_) {
    // After a write that broke off, the file is expected to differ from what was stored.
    return Failure{.kind = FailureKind::WriteUnfinished, .path = path};
  } else if (written.failure().kind == FailureKind::FalseFbMarker ||
             written.failure().kind == FailureKind::FalseFbCount) {
    written = CellOfWord(written.failure());
  }
  // The returns above for Cancelled and WriteUnfinished skip this, so the flag outlasts them; a
  // checks-only run leaves it alone too.
  if (mode == FbWriteMode::Write) {
    unfinishedWrite_ = !written.ok() && written.failure().kind == FailureKind::CannotWrite;
  }
  return written;
}

}  // namespace kerbwise
