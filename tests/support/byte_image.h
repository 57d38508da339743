#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/word.h"

namespace kerbwise::testing {

// Builds the bytes of a track or track object file piece by piece, after their layouts.
struct ByteImage {
  std::vector<std::uint8_t> bytes;

  ByteImage& Text(std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  ByteImage& Word(std::int32_t word) {
    bytes.resize(bytes.size() + kWordSize);
    WriteWord(&bytes[bytes.size() - kWordSize], word);
    return *this;
  }
  ByteImage& Words(const std::vector<std::int32_t>& words) {
    for (const std::int32_t word : words) Word(word);
    return *this;
  }
  ByteImage& Fill(std::size_t count, std::uint8_t value = 0xAB) {
    bytes.insert(bytes.end(), count, value);
    return *this;
  }
  // The marker, the count of `words` and the words themselves.
  ByteImage& FbBlock(const std::vector<std::int32_t>& words) {
    return Word(16).Word(static_cast<std::int32_t>(words.size())).Words(words);
  }
};

// The record area of `count` records, Forward1, Forward2, Back1 and Back2 in file order, each
// value with a part of a metre and none equal to the marker.
inline std::vector<std::int32_t> SampleRecordWords(int count) {
  std::vector<std::int32_t> words;
  for (int k = 0; k < count; ++k) {
    words.insert(words.end(), {(10 + k) * 19685 + 5, (20 + k) * 19685 + 7, (30 + k) * 19685 + 11,
                               -(40 + k) * 19685 - 13});
  }
  return words;
}

inline ByteImage TrackObjectFile() { return ByteImage{}.Text("4OD3"); }

inline ByteImage TrackFile(std::int32_t lengthUnits) {
  return ByteImage{}.Text("KART").Word(3000).Word(lengthUnits);
}

}  // namespace kerbwise::testing
