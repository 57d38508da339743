// The track length reader on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/word.h"
#include "memory_file_access.h"
#include "require.h"
#include "trackfiles/failure.h"
#include "trackfiles/file_unit.h"
#include "trackfiles/track_file.h"

using kerbwise::fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kerbwise::fuzzing::MemoryFileAccess files;
  files.files["track.trk"].assign(data, data + size);
  const auto length = kerbwise::ReadTrackFile(files, "track.trk");

  // The size test comes first, so that the tag and the word at 4 are read only when all 8 bytes
  // are there.
  const bool isTrackFile =
      size >= 8 && std::memcmp(data, "KART", 4) == 0 && kerbwise::ReadWord(data + 4) == 3000;
  if (!length.ok()) {
    const auto kind = length.failure().kind;
    Require(kind == (isTrackFile ? kerbwise::FailureKind::TrackLengthMissing
                                 : kerbwise::FailureKind::NotTrackFile),
            "a failed read gives the outcome its head calls for");
    // An input of 8 to 11 bytes can have the right head but not the whole word at 8, so only there
    // may the length be missing.
    Require(!isTrackFile || size < 12, "a complete track file is read");
    return 0;
  }
  Require(isTrackFile && size >= 12, "only a complete track file gives a length");
  // The length is the stored units in whole metres, to the nearest: never more than half a
  // metre away.
  const std::int64_t units = kerbwise::ReadWord(data + 8);
  // Widened to 64 bits before the multiplication, so that a large length does not overflow.
  const std::int64_t away =
      std::llabs(std::int64_t{length.value()} * kerbwise::kFileUnitsPerMetre - units);
  // Doubling the distance avoids halving the unit count in integers; a length exactly between two
  // metres passes rounded either way.
  Require(2 * away <= kerbwise::kFileUnitsPerMetre, "the length is the nearest whole metre");
  return 0;
}
