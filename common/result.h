#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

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

struct Failure {
  FailureKind kind;
  std::filesystem::path path;
  // The system's reason, where there is one; for NoFbBlock, the rule broken by the word equal
  // to the marker nearest the end (an FbCountError), when the file holds such a word.
  std::error_code error;
  // The table cell at fault, for ValueOutOfRange, CellNotANumber, FalseFbMarker and
  // FalseFbCount; for FalseFbMarker a word 16 in a record, which a reader that looks for the
  // first 16 from the end would take for the marker; for NoSuchRecord, the record's row.
  int row = 0;
  int column = 0;
  std::string cellText;
  // The count that follows a word equal to the marker: for NoFbBlock, the one after the word
  // nearest the end; for FalseFbMarker and FalseFbCount, the count of the block that the next
  // read would find instead of the one written, or 0 where the next read of ours would find no
  // other; for NoSuchRecord, the records the file holds.
  std::int32_t count = 0;
  // For CannotExport, UntrustedLink and a CannotOpen for an untrusted link, the path on the way
  // that the failure is about, where it is not the file's own: the folder the file was to be
  // made in, or the link not followed; for a failure about a write journal, the journal.
  std::filesystem::path along;
  std::string linkOwner;  // for an untrusted link, whose that link is
};

// A value, or the reason there is none: a Failure where the user is to be told, or the
// system's error_code at the file system's port (IoResult). Every operation that can fail gives
// one, and a caller that has no use for the reason says so where it drops it.
template <typename T, typename Error = Failure>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<T, Error>, "a value and a reason of one type cannot be told apart");

 public:
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(Error failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  const T& value() const { return std::get<0>(state_); }
  T& value() { return std::get<0>(state_); }
  const Error& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

struct Done {};
using Status = Result<Done>;

// What the file system's port gives: a value or the system's error.
template <typename T>
using IoResult = Result<T, std::error_code>;
using IoStatus = IoResult<Done>;

}  // namespace kerbwise
