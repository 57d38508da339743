#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/failure.h"

namespace kerbwise {

// The first four bytes of a track file.
constexpr std::array<std::uint8_t, 4> kTrackMagic{'K', 'A', 'R', 'T'};

// Reads the track length, in whole metres, from the head of a track file: "KART", the
// version 3000 and the length in file units. Fails with NotTrackFile for any other magic or
// version (a file shorter than eight bytes included), TrackLengthMissing for a track file
// shorter than twelve bytes, or CannotOpen / CannotRead. The file is only read.
Result<std::int32_t, Failure> ReadTrackFile(FileAccess& files, const std::filesystem::path& path);

}  // namespace kerbwise
