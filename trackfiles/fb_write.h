#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_format.h"
#include "trackfiles/locked_file.h"
#include "trackfiles/scan_progress.h"

namespace kerbwise {

// Whether WriteFbBlock writes, or makes its checks alone.
enum class FbWriteMode {
  Write,
  // Every check made before anything is written, the file opened for writing among them, and
  // nothing written; the journal is not put, so an earlier write's journal in the way goes
  // unseen.
  ChecksOnly,
};

// What a write that succeeded went without, by the system's reasons: a journal, so that a
// crash or a power loss during it could have left the record area part old and part new with
// nothing to complete it; and a lock, so that another program could have written the file at
// the same time. Empty where it had them.
struct WriteRisks {
  std::error_code noJournal;
  std::error_code noLock;
};

// Writes `words` over the record area of `stored`, in one write, then flushes the file, under
// the file's exclusive lock from its first read to the removal of its journal (see
// OpenLocked, whose failures it gives). Before writing it checks the magic
// (NotTrackObjectFile), that the scan of the file as it stands finds the block at the place and
// with the count of `stored`, and that the record area there is still exactly `stored`
// (BlockChanged otherwise; Cancelled when `progress` said stop), that the next read
// will find the block there again (see FindPlantedBlock: FalseFbMarker, FalseFbCount, naming the
// word by its record, from 1, in `row` and its place in the record, 0 to 3, in `column`), and that
// no word changed to 16, the marker, which a reader looking for the first 16 from the end would
// take for it (FalseFbMarker, with no count). A journal beside the file covers the write itself
// (see write_journal.h): JournalInTheWay, with nothing written, when an earlier write's journal
// stands in its way. Just before the record area is written, the write looks again: the file must
// still be the one at its name, of the same size, with the marker, the count and the record area as
// they were (ChangedWhileWriting otherwise, with its journal removed). Nothing is written when a
// check fails. `words` must hold stored.place.FbWordCount words.
Result<WriteRisks, Failure> WriteFbBlock(FileAccess& files, const std::filesystem::path& path,
                                         const FbBlock& stored, std::span<const std::int32_t> words,
                                         ScanProgress* progress = nullptr,
                                         FbWriteMode mode = FbWriteMode::Write);

// The same, into a file open for writing under its exclusive lock already, which stays so.
Result<WriteRisks, Failure> WriteFbBlock(FileAccess& files, const LockedFile& locked,
                                         const std::filesystem::path& path, const FbBlock& stored,
                                         std::span<const std::int32_t> words,
                                         ScanProgress* progress = nullptr,
                                         FbWriteMode mode = FbWriteMode::Write);

}  // namespace kerbwise
