#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "common/result.h"
#include "trackfiles/fb_format.h"

namespace kerbwise {

enum class FailureKind {
  NotTrackFile,         // the file is not a track file (magic or version)
  NotTrackObjectFile,   // the file is not a track object file (magic)
  CannotOpen,           // missing, a folder, not a regular file, or no access
  CannotRead,           // a read failed or the file ended too soon
  TrackLengthMissing,   // a track file too short to hold its length
  NoFbBlock,            // no usable FB block in a track object file
  Cancelled,            // the user stopped the operation; nothing was changed
  BlockChanged,         // the file no longer holds the FB block as it was read or written
  ChangedWhileWriting,  // another program changed or replaced the file while it was written
  WriteUnfinished,      // the last write broke off, so what the FB block holds is not known
  ValueOutOfRange,      // a value to write is not finite or does not fit a word
  ValueNotANumber,      // a value to write is not a number as a whole: text is left after the
                        // number, or there is none
  FalseFbMarker,        // a value to write would be a marker word starting another, usable block
  FalseFbCount,         // a value to write would be the usable count of a block whose marker is
                        // the count 16 of a block of four records
  CellNotANumber,       // a cell to export is not a number as a whole
  CannotWrite,          // writing the FB block, flushing or closing the file failed
  CannotExport,         // creating, writing or putting in place an FB text file failed
  ExportNotDurable,     // an FB text file is in place, but its folder's names could not be flushed
  JournalMismatch,      // a write journal beside the file does not fit the file as it is now
  JournalInTheWay,      // the journal of an earlier write is still there and cannot be cleared
  CannotFinishWrite,    // a write cut short, found by its journal, could not be completed
  UntrustedLink,        // an export would follow a symbolic link that another user may have made
  NoSuchRecord,         // a change names a record beyond the file's
};

// Why an operation on a track's files failed, as the user is to be told. Each field is filled
// only by the kinds named beside it, and left empty or 0 by every other.
struct Failure {
  FailureKind kind;
  std::filesystem::path path;
  // The system's reason, where there is one: CannotOpen, CannotRead, CannotWrite, CannotExport,
  // ExportNotDurable, UntrustedLink, CannotFinishWrite, and JournalInTheWay where the journal
  // could not be read or removed.
  std::error_code systemError;
  // NoFbBlock: the word equal to the marker nearest the end, where the file holds one: the
  // count after it and the rule that count breaks.
  std::optional<FbRejectedMarker> nearestRejected;
  // The table cell at fault, for ValueOutOfRange, ValueNotANumber, CellNotANumber, FalseFbMarker
  // and FalseFbCount; for FalseFbMarker a word 16 in a record, which a reader that looks for the
  // first 16 from the end would take for the marker. NoSuchRecord: the record's row alone.
  int row = 0;
  int column = 0;
  std::string cellText;
  // ValueNotANumber: how many value cells after the one named are not numbers either.
  int otherCellsNotNumbers = 0;
  // FalseFbMarker and FalseFbCount: the count of the block that the next read would find
  // instead of the one written, or 0 where the next read of ours would find no other.
  std::int32_t otherBlockCount = 0;
  // NoSuchRecord: the records the file holds.
  std::int32_t fileRecords = 0;
  // CannotExport: the folder the file was to be made in, where making it there failed.
  std::filesystem::path folder;
  // UntrustedLink, and CannotOpen for an untrusted link: the link not followed, and whose it is.
  std::filesystem::path link;
  std::string linkOwner;
  // JournalMismatch, JournalInTheWay and CannotFinishWrite: the write journal beside the file.
  std::filesystem::path journal;
};

using Status = Result<Done, Failure>;

}  // namespace kerbwise
