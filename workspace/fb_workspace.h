#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_format.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/locked_file.h"
#include "trackfiles/scan_progress.h"
#include "trackfiles/write_journal.h"
#include "workspace/fb_table.h"

namespace kerbwise {

// A successful ReadFb: the record count, and whether the read first completed a
// write to the file that a crash or a power loss had cut short.
struct FbRead {
  int recordCount = 0;
  bool completedInterruptedWrite = false;
};

// Everything the program knows between two user actions: the track length, the FB block of
// the track object file read last, and the FB table the grid shows. A failed operation
// changes nothing.
class FbWorkspace {
 public:
  // `rowCount` is the table's rows before the first read: the header row alone, unless a grid
  // shows empty rows until then.
  explicit FbWorkspace(FileAccess& files = SystemFileAccess(), int rowCount = kFirstRecordRow);

  Status LoadTrackLength(const std::filesystem::path& path);

  // Keeps the track object file at `path` open under its exclusive lock (see OpenLocked, whose
  // failures it gives) until Release, for a read and a write after it, so that no other
  // program that locks the file writes it between the two. ReadFb and WriteFb of that path use
  // it, and open it no more.
  Status Hold(const std::filesystem::path& path, ScanProgress* progress = nullptr);
  void Release();

  // Fills the table from the FB block of the file and gives the record count, reading it under
  // a shared lock (see ReadFbBlock). Cancelled, with nothing changed, when `progress` stops the
  // scan or the wait for the lock. Before the scan it settles the journal of a write to the
  // file that a crash cut short (see SettleWriteJournal), and fails as that does.
  Result<FbRead, Failure> ReadFb(const std::filesystem::path& path,
                                 ScanProgress* progress = nullptr);

  // Writes the table's values into the FB block of the file. A value whose cell still holds
  // the text the read put there goes back as the word that was read; any other is read
  // leniently as metres. Every value is checked before the file is touched: ValueNotANumber
  // names the first cell whose text the lenient reading cannot take whole (text left after the
  // number, or no number at all) and counts the others, and failing that ValueOutOfRange names
  // the first cell that cannot be stored. The file must still hold the block exactly
  // as last read or written, where the scan of the file finds it (BlockChanged otherwise, or
  // WriteUnfinished when the last write broke off and left the block unknown), and the next
  // read must find it there again: FalseFbMarker or FalseFbCount name the cell whose value
  // would make the read find another block nearer the end of the file. No earlier write's
  // journal may be in the way (JournalInTheWay), and another program may not change the file
  // while it is written (ChangedWhileWriting; see WriteFbBlock). Cancelled, with nothing
  // written, when `progress` stops the scan or the wait for the lock. NoFbBlock before any
  // read. The table is never changed. Gives what the write went without (see WriteRisks). With
  // FbWriteMode::ChecksOnly it makes the same checks, refuses what the write would refuse in
  // the same way, and writes nothing and changes nothing (see FbWriteMode).
  Result<WriteRisks, Failure> WriteFb(const std::filesystem::path& path,
                                      ScanProgress* progress = nullptr,
                                      FbWriteMode mode = FbWriteMode::Write);

  FbTable& Table() { return table_; }
  // The record area as the last read found it, in the block's order of words (see
  // kRecordWordOfValue); empty before any read.
  const std::vector<std::int32_t>& ReadWords() const { return readWords_; }
  const FbTable& Table() const { return table_; }
  std::int32_t TrackLengthMetres() const { return TrackLengthMetres_; }
  // Where the block read or written last lies; nothing before any read.
  std::optional<FbBlockPlace> BlockPlace() const {
    return stored_ ? std::optional(stored_->place) : std::nullopt;
  }

 private:
  // A failure of the writer that names a word of the record area, made to name its cell.
  Failure CellOfWord(Failure failure) const;
  // The file held for `path`, if it is held.
  LockedFile* HeldFor(const std::filesystem::path& path);
  Result<FbBlock, Failure> ReadSettled(const std::filesystem::path& path, ScanProgress* progress,
                                       JournalOutcome& settled);

  FileAccess& files_;
  FbTable table_;
  std::int32_t TrackLengthMetres_ = 0;
  // The block as the file holds it after the last successful read or write.
  std::optional<FbBlock> stored_;
  std::vector<std::int32_t> readWords_;  // the record area as the last read found it
  bool unfinishedWrite_ = false;         // the last write failed part of the way
  std::filesystem::path heldPath_;
  std::optional<LockedFile> held_;
};

// Where the record `index` (from 0) of `recordCount` starts along a track of that length, in
// whole metres: the length divided by the record count, rounded half to even, `index` times.
std::int64_t RecordStartMetres(std::int32_t trackLengthMetres, int recordCount, int index);

}  // namespace kerbwise
