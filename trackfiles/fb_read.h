#pragma once

#include <filesystem>
#include <memory>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_format.h"
#include "trackfiles/locked_file.h"
#include "trackfiles/scan_progress.h"

namespace kerbwise {

// Checks that the open file at `path` starts with the track object magic: CannotRead, or
// NotTrackObjectFile otherwise.
Status CheckTrackObjectMagic(OpenFile& file, const std::filesystem::path& path);

// Reads the FB block of a track object file under a shared lock, waiting for a write of
// another program to end (see OpenLocked); the file is only read. Fails as OpenLocked does,
// with NotTrackObjectFile when the file does not start with "4OD3", CannotRead, Cancelled
// when the scan's progress said stop, or NoFbBlock, whose error and count then say why the
// word equal to the marker nearest the end starts no block, where the file holds one.
Result<FbBlock, Failure> ReadFbBlock(FileAccess& files, const std::filesystem::path& path,
                                     ScanProgress* progress = nullptr);

// The same, from a file that is open and locked already, which stays so.
Result<FbBlock, Failure> ReadFbBlock(OpenFile& file, const std::filesystem::path& path,
                                     ScanProgress* progress = nullptr);

}  // namespace kerbwise
