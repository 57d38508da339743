#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/fb_format.h"
#include "trackfiles/fb_scan_options.h"

namespace kerbwise {

// Whether WriteFbBlock writes, or makes its checks alone.
enum class FbWriteMode {
  Write,
  // Every check made before anything is written, the file opened for writing among them, and
  // nothing written; the journal is not put, so an earlier write's journal in the way goes
  // unseen.
  ChecksOnly,
};

// Writes `words` over the record area of `stored`, in one write, then flushes the file.
// Before writing it checks the magic (NotTrackObjectFile), that the scan of the file as it
// stands finds the block at the place and with the count of `stored`, and that the record
// area there is still exactly `stored` (BlockChanged otherwise; Cancelled when the scan's
// progress said stop), and that the next read will find the block there again (see
// CheckPlantsNoFbBlock: FalseFbMarker, FalseFbCount). Nothing is written when a check fails. A
// journal beside the file covers the write itself (see write_journal.h): JournalInTheWay,
// with nothing written, when an earlier write's journal stands in its way. `words` must hold
// stored.place.FbWordCount words.
Status WriteFbBlock(FileAccess& files, const std::filesystem::path& path, const FbBlock& stored,
                    std::span<const std::int32_t> words, const FbScanOptions& options = {},
                    FbWriteMode mode = FbWriteMode::Write);

}  // namespace kerbwise
