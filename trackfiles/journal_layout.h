#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"
#include "common/word.h"
#include "trackfiles/fb_format.h"

namespace kerbwise {

// While a write puts a new record area into a track object file, a journal beside the file
// holds the area as it was and as it will be, so that the next read can finish a write that a
// crash or a power loss cut short. Its layout, every number least significant byte first:
//
//   0   4 bytes   magic "KBWJ"
//   4   word      version, 1
//   8   8 bytes   size of the track object file
//   16  8 bytes   FbDataPos
//   24  word      FbWordCount N
//   28  4N bytes  the record area as it was on disk before the write
//   ..  4N bytes  the record area the write puts in
//   ..  4 bytes   CRC-32 of every byte before it
struct WriteJournal {
  std::uint64_t fileSize = 0;
  FbBlockPlace place;
  std::span<const std::uint8_t> oldArea;
  std::span<const std::uint8_t> newArea;
};

// The most bytes a journal of a usable block has.
constexpr std::size_t kLargestJournalBytes = 28 + std::size_t{2} * kMaxFbWordCount * kWordSize + 4;

// The bytes of the journal, its checksum included.
std::vector<std::uint8_t> JournalBytes(const WriteJournal& journal);

// Why bytes are not a journal to act on: cut short itself, so that the record area was never
// touched, or whole but not of this version.
enum class JournalDefect { CutShort, Foreign };

// Takes a journal apart: a whole journal of this version, whose fields point into `bytes`, or
// CutShort or Foreign. A journal of this version names a place where a usable block could lie in
// a file of its size.
Result<WriteJournal, JournalDefect> ParseJournal(std::span<const std::uint8_t> bytes);

}  // namespace kerbwise
