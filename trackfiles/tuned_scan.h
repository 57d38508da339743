#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_format.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/locked_file.h"
#include "trackfiles/scan_progress.h"
#include "trackfiles/scan_tuning.h"
#include "trackfiles/write_journal.h"

namespace kerbwise {

// The reads and writes of the track object file with their scan and their wait for the lock
// tuned: what the tests, the fuzz targets and the benchmarks vary. Each does what its call
// without `tuning` does (see locked_file.h, fb_read.h, fb_write.h, write_journal.h), which is
// this one with ScanTuning{}; the program makes only those.

Result<LockedFile, Failure> OpenLocked(FileAccess& files, const std::filesystem::path& path,
                                       OpenMode mode, FileLock lock, ScanProgress* progress,
                                       const ScanTuning& tuning);

Result<FbBlock, Failure> ReadFbBlock(FileAccess& files, const std::filesystem::path& path,
                                     ScanProgress* progress, const ScanTuning& tuning);

Result<FbBlock, Failure> ReadFbBlock(OpenFile& file, const std::filesystem::path& path,
                                     ScanProgress* progress, const ScanTuning& tuning);

Result<WriteRisks, Failure> WriteFbBlock(FileAccess& files, const std::filesystem::path& path,
                                         const FbBlock& stored, std::span<const std::int32_t> words,
                                         ScanProgress* progress, FbWriteMode mode,
                                         const ScanTuning& tuning);

Result<WriteRisks, Failure> WriteFbBlock(FileAccess& files, const LockedFile& locked,
                                         const std::filesystem::path& path, const FbBlock& stored,
                                         std::span<const std::int32_t> words,
                                         ScanProgress* progress, FbWriteMode mode,
                                         const ScanTuning& tuning);

Result<JournalOutcome, Failure> SettleWriteJournal(FileAccess& files,
                                                   const std::filesystem::path& path,
                                                   ScanProgress* progress,
                                                   const ScanTuning& tuning);

Result<JournalOutcome, Failure> SettleWriteJournal(FileAccess& files, const LockedFile& locked,
                                                   const std::filesystem::path& path,
                                                   ScanProgress* progress,
                                                   const ScanTuning& tuning);

}  // namespace kerbwise
