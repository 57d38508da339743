#include "trackfiles/planted_block.h"

namespace kerbwise {

// The bytes after the area are as they were when the scan found the block, and started no
// usable block then, so only the words of the area and the word after it can start one.
std::optional<PlantedWord> FindPlantedBlock(const FbBlockPlace& place,
                                            std::span<const std::int32_t> words,
                                            std::optional<std::int32_t> after, std::uint64_t size) {
  for (std::size_t i = words.size(); i-- > 0;) {
    const std::optional<std::int32_t> count = i + 1 < words.size() ? words[i + 1] : after;
    const std::uint64_t dataPos = place.FbDataPos + i * kWordSize + kFbHeaderBytes;
    if (words[i] == kFbMarker && count && IsUsableCount(*count, dataPos, size)) {
      return PlantedWord{.word = i, .count = *count};
    }
  }
  if (place.FbWordCount == kFbMarker &&
      IsUsableCount(words[0], place.FbDataPos + kWordSize, size)) {
    return PlantedWord{.word = 0, .isCount = true, .count = words[0]};
  }
  return std::nullopt;
}

std::optional<std::size_t> FindNewMarker(std::span<const std::int32_t> stored,
                                         std::span<const std::int32_t> words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == kFbMarker && stored[i] != kFbMarker) return i;
  }
  return std::nullopt;
}

}  // namespace kerbwise
