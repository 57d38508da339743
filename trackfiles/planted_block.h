#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "trackfiles/fb_format.h"

namespace kerbwise {

// A word of a record area that the next read would take for the start of another block.
struct PlantedWord {
  std::size_t word = 0;    // in the record area, in file order
  bool isCount = false;    // the count after the count 16 of a block of four records, or a marker
  std::int32_t count = 0;  // the count of the block the read would find
};

// The word of `words`, written over the record area at `place` where the scan finds the block
// now in a file of `size` bytes, that would make the scan back from the end meet another usable
// block first: a word 16 followed by a usable count, in the area or in `after`, the word after
// the area if the file holds one; or, for a block of four records, its first word where it makes
// the count 16 a usable marker. Nothing when the next read finds the block in place.
std::optional<PlantedWord> FindPlantedBlock(const FbBlockPlace& place,
                                            std::span<const std::int32_t> words,
                                            std::optional<std::int32_t> after, std::uint64_t size);

// The first word of `words` that is 16, the marker, where `stored` holds another word: a reader
// that takes the first 16 from the end for the marker, as the file's format has it, would take
// it, whatever follows it.
std::optional<std::size_t> FindNewMarker(std::span<const std::int32_t> stored,
                                         std::span<const std::int32_t> words);

}  // namespace kerbwise
