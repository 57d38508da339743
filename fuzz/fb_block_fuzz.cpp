// The FB block reader on arbitrary bytes, checked against a plain word-by-word scan, with the
// scan's chunk sizes and compare chosen by the input.
#include <cstdint>
#include <optional>
#include <vector>

#include "common/word.h"
#include "memory_file_access.h"
#include "require.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_scan.h"
#include "trackfiles/tuned_scan.h"

namespace {

using kerbwise::fuzzing::Require;

// The block as the scan back from the end defines it, one word at a time, and why the word 16
// nearest the end starts none; the reader itself reads in large chunks and skips runs of
// words, which is where it could go wrong.
kerbwise::FbScan PlainScan(const std::vector<std::uint8_t>& file) {
  using kerbwise::FbCountError;
  kerbwise::FbScan scan;
  const std::uint64_t size = file.size();
  for (std::uint64_t at = size; at >= 4;) {
    at -= 4;
    if (kerbwise::ReadWord(&file[at]) != kerbwise::kFbMarker) continue;
    kerbwise::FbRejectedMarker rejected{.count = 0, .error = FbCountError::CountMissing};
    if (at + 8 <= size) {
      const std::int32_t count = kerbwise::ReadWord(&file[at + 4]);
      rejected.count = count;
      if (count <= 0) {
        rejected.error = FbCountError::CountNotPositive;
      } else if (count % 4 != 0) {
        rejected.error = FbCountError::CountNotWholeRecords;
      } else if (count > kerbwise::kMaxFbWordCount) {
        rejected.error = FbCountError::CountTooLarge;
      } else if (at + 8 + std::uint64_t(count) * 4 > size) {
        rejected.error = FbCountError::AreaPastEnd;
      } else {
        scan.place = kerbwise::FbBlockPlace{.FbDataPos = at + 8, .FbWordCount = count};
        return scan;
      }
    }
    if (!scan.nearestRejected) scan.nearestRejected = rejected;
  }
  return scan;
}

void Check(const std::vector<std::uint8_t>& file, const kerbwise::ScanTuning& tuning) {
  kerbwise::fuzzing::MemoryFileAccess files;
  files.files["track.3do"] = file;
  const auto block = kerbwise::ReadFbBlock(files, "track.3do", nullptr, tuning);
  Require(files.files["track.3do"] == file, "reading changes nothing");

  const bool magic =
      file.size() >= 4 && file[0] == '4' && file[1] == 'O' && file[2] == 'D' && file[3] == '3';
  if (!magic) {
    Require(!block.ok() && block.failure().kind == kerbwise::FailureKind::NotTrackObjectFile,
            "a file without the magic is not a track object file");
    return;
  }
  const kerbwise::FbScan scan = PlainScan(file);
  if (!scan.place) {
    Require(!block.ok() && block.failure().kind == kerbwise::FailureKind::NoFbBlock,
            "a file without a usable block gives NoFbBlock");
    const kerbwise::Failure& failure = block.failure();
    if (!scan.nearestRejected) {
      Require(!failure.nearestRejected, "a file without a word 16 gives no reason");
      return;
    }
    Require(failure.nearestRejected &&
                failure.nearestRejected->error == scan.nearestRejected->error &&
                failure.nearestRejected->count == scan.nearestRejected->count,
            "the reason is the rule broken by the word 16 nearest the end, with its count");
    return;
  }
  const auto& expected = scan.place;
  Require(block.ok(), "a usable block is found");
  const kerbwise::FbBlock& found = block.value();
  Require(found.place.FbDataPos == expected->FbDataPos &&
              found.place.FbWordCount == expected->FbWordCount,
          "the block found is the one nearest the end");
  Require(found.words.size() == std::size_t(found.place.FbWordCount), "every word is read");
  for (std::size_t i = 0; i < found.words.size(); ++i) {
    Require(found.words[i] == kerbwise::ReadWord(&file[found.place.FbDataPos + 4 * i]),
            "the words are the file's");
  }
}

// The scan's chunk size in words, from the input's first byte: mostly a few words, so that
// small inputs cross the edges between chunks and between the runs of words compared at once.
std::uint64_t ChunkWords(std::uint8_t choice) {
  return choice < 0x80 ? 1 + choice : 1 + std::uint64_t{choice & 0x7FU} * 8;
}

constexpr kerbwise::CompareWidth kWidths[] = {
    kerbwise::CompareWidth::Widest, kerbwise::CompareWidth::Bits512,
    kerbwise::CompareWidth::Bits256, kerbwise::CompareWidth::Baseline};

}  // namespace

// Input: a byte that chooses the scan's chunk size; a byte whose low six bits choose the size
// of its first read and whose top two the width of its compare; then the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const kerbwise::ScanTuning tuning{.chunkWords = ChunkWords(data[0]),
                                    .firstReadWords = 1 + std::uint64_t{data[1] & 0x3FU} * 5,
                                    .width = kWidths[data[1] >> 6]};
  Check(std::vector<std::uint8_t>(data + 2, data + size), tuning);
  return 0;
}
