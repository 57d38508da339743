/*
 * Judges whether a count read from a file can start a usable block, and turns stored bytes into
 * words; neither function touches a file.
 */
#include "trackfiles/fb_format.h"

#include "common/word.h"

namespace kerbwise {

std::optional<FbCountError> CountFault(std::int32_t count, std::uint64_t dataPos,
                                       std::uint64_t size) {
  // Tested first, so that the cast to unsigned below meets positive counts only.
  if (count <= 0) return FbCountError::CountNotPositive;
  if (count % kWordsPerRecord != 0) return FbCountError::CountNotWholeRecords;
  if (count > kMaxFbWordCount) return FbCountError::CountTooLarge;
  // Compared so that no sum can wrap, whatever place a journal names.
  if (dataPos > size ||
      size - dataPos < std::uint64_t{static_cast<std::uint32_t>(count)} * kWordSize) {
    return FbCountError::AreaPastEnd;
  }
  return std::nullopt;
}

std::vector<std::int32_t> WordsOf(std::span<const std::uint8_t> bytes) {
  // The division drops an incomplete last word: 10 bytes give two words.
  std::vector<std::int32_t> words(bytes.size() / kWordSize);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = ReadWord(&bytes[i * kWordSize]);
  return words;
}

}  // namespace kerbwise
