#pragma once

#include <filesystem>
#include <memory>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/fb_format.h"
#include "trackfiles/fb_scan_options.h"

namespace kerbwise {

// Opens the file in `mode` and checks that it starts with the track object magic: CannotOpen,
// CannotRead, or NotTrackObjectFile otherwise.
Result<std::unique_ptr<OpenFile>> OpenTrackObjectFile(FileAccess& files,
                                                      const std::filesystem::path& path,
                                                      OpenMode mode);

// Reads the FB block of a track object file; the file is only read. Fails with
// NotTrackObjectFile when the file does not start with "4OD3", CannotOpen, CannotRead,
// Cancelled when the scan's progress said stop, or NoFbBlock, whose error and count then say
// why the word equal to the marker nearest the end starts no block, where the file holds one.
Result<FbBlock> ReadFbBlock(FileAccess& files, const std::filesystem::path& path,
                            const FbScanOptions& options = {});

}  // namespace kerbwise
