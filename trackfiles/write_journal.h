#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_format.h"
#include "trackfiles/journal_layout.h"
#include "trackfiles/journal_name.h"
#include "trackfiles/locked_file.h"
#include "trackfiles/scan_progress.h"

namespace kerbwise {

// The journal a write made, kept open until the write removes it, so that the write removes
// only its own.
struct JournalFile {
  std::unique_ptr<OpenFile> file;  // none where no journal could be made
  // Why the journal does not cover the write, where it does not: it could not be made, or
  // not be written or made durable whole.
  std::error_code unprotected;
};

// Puts the journal of a write to the track object file at `path`, which lies at `resolved`
// (see LockedFile), beside it, and makes it and its name durable, before the record area is
// written; the write holds the file's exclusive lock. Where no journal can be made, as in a
// folder that cannot be written, the write goes on without one. A journal of an earlier
// write already in place is cleared when the file no longer needs it (cut short itself, or
// its write finished or never began); otherwise, or when it cannot be removed, the write must
// not go on: JournalInTheWay, with the system's reason where there is one.
Result<JournalFile, Failure> PutWriteJournal(FileAccess& files, const std::filesystem::path& path,
                                             const std::filesystem::path& resolved,
                                             const WriteJournal& journal);

// Removes the journal that a write made beside the track object file at `resolved`, where
// that name still leads to it, and closes it. A journal that cannot be removed holds the area
// that the file holds, which the next read or write clears.
void RemoveOwnWriteJournal(FileAccess& files, const std::filesystem::path& resolved,
                           JournalFile& journal);

enum class JournalOutcome {
  NoJournal,
  Cleared,         // a journal of a write that finished, never began, or was itself cut short
  CompletedWrite,  // the write was cut short and is now complete: the file holds its new area
};

// Settles a journal left beside the track object file at `path` by a write that a crash, a
// power loss or a failure cut short, under the file's exclusive lock (or a shared one where
// the file can only be read), waiting for a write of another program to end (see OpenLocked,
// whose failures it gives), so that the journal of a write going on is left to its writer.
// The journal is applied only where it fits the file byte for byte: the file's size, its
// magic, and the marker and count at its FbDataPos as the journal says, and each byte of the
// record area there either the journal's old byte or its new one. An area that holds only the
// old bytes or only the new ones clears the journal. Any other area, a journal whose count and
// place break the count rule in a file of its size (see CountFault), or one that fails the
// checks the write makes before it writes (the scan of the file as it stood finds the block at
// the journal's place, and its new area plants no other block; see WriteFbBlock), is left in
// place: JournalMismatch, the file unchanged. A write that cannot be completed keeps its
// journal: CannotFinishWrite. Also CannotRead, for the track object file or the journal, and
// Cancelled when `progress` said stop. A journal that goes while it is looked at is
// none.
Result<JournalOutcome, Failure> SettleWriteJournal(FileAccess& files,
                                                   const std::filesystem::path& path,
                                                   ScanProgress* progress = nullptr);

// The same, for a file open for writing under its exclusive lock already, which stays so.
Result<JournalOutcome, Failure> SettleWriteJournal(FileAccess& files, const LockedFile& locked,
                                                   const std::filesystem::path& path,
                                                   ScanProgress* progress = nullptr);

}  // namespace kerbwise
