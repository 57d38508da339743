#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/fb_format.h"
#include "trackfiles/fb_scan_options.h"

namespace kerbwise {

// A word equal to the marker that starts no usable block: the count after it (0 when none
// follows) and the rule that count breaks.
struct FbRejectedMarker {
  std::int32_t count = 0;
  FbCountError error = FbCountError::CountMissing;
};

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
// last firstReadWords words first, then goes on down in windows that it reads forward a chunk
// at a time, with memory bounded by one chunk whatever the file's size. `place` is left empty
// when no such block exists; the error is a read error, or ScanCancelled when the progress said
// stop.
IoResult<FbScan> FindFbBlock(OpenFile& file, std::uint64_t size, const FbScanOptions& options = {});

// Whether the scan of a file of `size` bytes, as FindFbBlock makes it, finds the FB block at
// `place`: the block nearest the end, with that count. The error is as FindFbBlock's.
IoResult<bool> ScanFindsBlockAt(OpenFile& file, std::uint64_t size, const FbBlockPlace& place,
                                const FbScanOptions& options = {});

// The failure of a scan of the file at `path` that gave `error`: Cancelled when its progress
// said stop, CannotRead otherwise.
Failure ScanFailure(const std::filesystem::path& path, std::error_code error);

// Checks that the scan back from the end of a file of `size` bytes would not meet another
// usable block first, once `words` were written over the record area at `place`, where the
// scan finds the block now: a word 16 of the area followed by a usable count, in the area or in
// `after`, the word after the area if the file holds one; or, for a block of four records, its
// count 16 followed by a first word that is a usable count. FalseFbMarker or FalseFbCount then
// name the word that would be taken for the marker or the count by its record, from 1, in
// `row`, and its place in the record, 0 to 3, in `column`, with the other block's count.
Status CheckPlantsNoFbBlock(const std::filesystem::path& path, const FbBlockPlace& place,
                            std::span<const std::int32_t> words, std::optional<std::int32_t> after,
                            std::uint64_t size);

}  // namespace kerbwise
