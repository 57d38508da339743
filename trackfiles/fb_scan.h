#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "filesystem/file_access.h"
#include "filesystem/io_result.h"
#include "trackfiles/fb_format.h"
#include "trackfiles/scan_progress.h"
#include "trackfiles/scan_tuning.h"

namespace kerbwise {

// What a scan found: the usable block nearest the end, and the word equal to the marker
// nearest the end that starts no usable block; either may be missing. `words` is the block's
// record area when the scan had it in what it read, and empty otherwise.
struct FbScan {
  std::optional<FbBlockPlace> place;
  std::optional<FbRejectedMarker> nearestRejected;
  std::vector<std::int32_t> words;
};

// Scans a track object file of `size` bytes back from its end for the FB block: the word
// nearest the end that equals the marker and starts a usable block (see CountFault). Reads the
// last firstReadWords words of `tuning` first, then goes on down in windows that it reads
// forward a chunk at a time, with memory bounded by one chunk whatever the file's size, telling
// `progress` between them; a chunk whose pages are in memory, within the tuning's inPlaceBytes
// of the end, is searched in place, in the file's view (OpenFile::ViewOf), where the file
// offers one. `place` is left empty when no such
// block exists; the error is a read error, or ScanCancelled when the progress said stop.
IoResult<FbScan> FindFbBlock(OpenFile& file, std::uint64_t size, ScanProgress* progress = nullptr,
                             const ScanTuning& tuning = {});

// Whether the scan of a file of `size` bytes, as FindFbBlock makes it, finds the FB block at
// `place`: the block nearest the end, with that count. The error is as FindFbBlock's.
IoResult<bool> ScanFindsBlockAt(OpenFile& file, std::uint64_t size, const FbBlockPlace& place,
                                ScanProgress* progress, const ScanTuning& tuning);

}  // namespace kerbwise
