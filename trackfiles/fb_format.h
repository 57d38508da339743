#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/word.h"

namespace kerbwise {

// How a track object file keeps its FB block: the file starts with the magic; somewhere in it a
// word equal to the marker is followed by a count of words and then by the record area of that
// many words, four to a record.
constexpr std::array<std::uint8_t, 4> kTrackObjectMagic{'4', 'O', 'D', '3'};
constexpr std::int32_t kFbMarker = 16;
constexpr std::int32_t kMaxFbWordCount = 8192;
constexpr int kWordsPerRecord = 4;
// The marker and the count, before the record area.
constexpr std::uint64_t kFbHeaderBytes = std::uint64_t{2} * kWordSize;

// Where each value lies in a record of the file, which stores Forward1, Forward2, Back1, Back2.
constexpr std::array<int, kWordsPerRecord> kRecordWordOfValue{0, 2, 1, 3};

// Where an FB block lies: its first record word and the count of words in its record area.
struct FbBlockPlace {
  std::uint64_t FbDataPos = 0;
  std::int32_t FbWordCount = 0;

  bool operator==(const FbBlockPlace&) const = default;
};

// An FB block as stored: its place and its record area word for word, in file order.
struct FbBlock {
  FbBlockPlace place;
  std::vector<std::int32_t> words;
};

// Why a word equal to the marker starts no usable FB block.
enum class FbCountError {
  CountMissing,          // it is the last word of the file, so no count follows it
  CountNotPositive,      // the count after it is zero or negative
  CountNotWholeRecords,  // the count is not a multiple of 4
  CountTooLarge,         // the count is above kMaxFbWordCount
  AreaPastEnd,           // the record area would run past the end of the file
};

// A word equal to the marker that starts no usable block: the count after it (0 when none
// follows) and the rule that count breaks.
struct FbRejectedMarker {
  std::int32_t count = 0;
  FbCountError error = FbCountError::CountMissing;
};

// The rule that a count followed by a record area at `dataPos` breaks in a file of `size`
// bytes; nothing when it starts a usable block: a positive multiple of 4, at most
// kMaxFbWordCount, whose record area lies inside the file.
std::optional<FbCountError> CountFault(std::int32_t count, std::uint64_t dataPos,
                                       std::uint64_t size);

inline bool IsUsableCount(std::int32_t count, std::uint64_t dataPos, std::uint64_t size) {
  return !CountFault(count, dataPos, size);
}

// The words of `bytes`, stored as the file stores them.
std::vector<std::int32_t> WordsOf(std::span<const std::uint8_t> bytes);

}  // namespace kerbwise
