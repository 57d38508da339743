#include "trackfiles/fb_scan.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <new>

#include "common/word.h"
#include "trackfiles/marker_search.h"

namespace kerbwise {
namespace {

// The words of the scan's reads, held as 32-bit integers so that they lie aligned for the
// compare, and aligned to a cache line, into which the system copies a file faster (about
// 15 % for a file in memory, measured).
class ReadBuffer {
 public:
  // Room for `count` words, their values undefined; what was held before is dropped.
  std::uint32_t* Words(std::size_t count) {
    if (count > capacity_) {
      words_.reset();
      const std::size_t bytes = count * kWordSize;
      words_.reset(static_cast<std::uint32_t*>(::operator new(bytes, kAlignment)));
      capacity_ = count;
    }
    return words_.get();
  }

 private:
  static constexpr std::align_val_t kAlignment{64};
  struct Free {
    void operator()(std::uint32_t* words) const { ::operator delete(words, kAlignment); }
  };
  std::unique_ptr<std::uint32_t, Free> words_;
  std::size_t capacity_ = 0;
};

// The marker's four bytes as this machine loads them into a 32-bit integer, for the compare
// of whole words; the file's byte order is fixed and the machine's may be either.
constexpr std::uint32_t kMarkerAsLoaded =
    std::endian::native == std::endian::little ? 0x00000010U : 0x10000000U;

// The words of `bytes`, which `asLoaded` holds as this machine loaded them. Where it loads
// them least significant byte first, as the file stores them, they are copied as they stand
// rather than put together from their bytes into words set to zero first.
std::vector<std::int32_t> LoadedWordsOf(const std::uint32_t* asLoaded,
                                        std::span<const std::uint8_t> bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    return {asLoaded, asLoaded + bytes.size() / kWordSize};
  } else {
    return WordsOf(bytes);
  }
}

// Meets the `candidates` words of a chunk read at `low` from the bottom up, each one above all
// that `found` met before: a word that starts a usable block replaces what was found, and one
// that starts none is the nearest the end so far. So `found` ends as a scan from the top down
// would leave it: the usable block nearest the end, and the nearest marker above it that
// starts none. `bytes` holds the candidates and what was read above them, the same bytes as
// `asLoaded`. Takes the record area from `bytes` when a block found here has it there.
void SearchChunk(const std::uint32_t* asLoaded, std::span<const std::uint8_t> bytes,
                 std::uint64_t low, std::uint64_t candidates, std::uint64_t size,
                 CompareWidth width, FbScan& found) {
  bool foundHere = false;
  for (std::uint64_t run = NextRunWith(asLoaded, 0, candidates, kMarkerAsLoaded, width);
       run < candidates;
       run = NextRunWith(asLoaded, run + kMarkerRunWords, candidates, kMarkerAsLoaded, width)) {
    for (std::uint64_t j = run; j < std::min(run + kMarkerRunWords, candidates); ++j) {
      const std::uint8_t* word = &bytes[j * kWordSize];
      if (ReadWord(word) != kFbMarker) continue;
      const std::uint64_t dataPos = low + j * kWordSize + kFbHeaderBytes;
      FbRejectedMarker rejected;
      if (dataPos <= size) {
        rejected.count = ReadWord(word + kWordSize);
        const auto fault = CountFault(rejected.count, dataPos, size);
        if (!fault) {
          found.place = FbBlockPlace{.FbDataPos = dataPos, .FbWordCount = rejected.count};
          found.nearestRejected.reset();
          foundHere = true;
          continue;
        }
        rejected.error = *fault;
      }
      found.nearestRejected = rejected;
    }
  }
  if (!foundHere) return;
  const std::uint64_t dataPos = found.place->FbDataPos;
  const std::uint64_t areaBytes =
      std::uint64_t{static_cast<std::uint32_t>(found.place->FbWordCount)} * kWordSize;
  found.words.clear();
  if (dataPos + areaBytes <= low + bytes.size()) {
    found.words = LoadedWordsOf(asLoaded + (dataPos - low) / kWordSize,
                                bytes.subspan(dataPos - low, areaBytes));
  }
}

// Reads the candidates at [from, to), the word after the highest one too, where the file holds
// it, for that candidate's count, and meets them into `found` as SearchChunk does. The candidates
// lie on the four-byte grid that ends at the file's end.
IoStatus SearchRange(OpenFile& file, std::uint64_t from, std::uint64_t to, std::uint64_t size,
                     CompareWidth width, ReadBuffer& buffer, FbScan& found) {
  const std::uint64_t end = std::min(to + kWordSize, size);
  std::uint32_t* asLoaded = buffer.Words((end - from) / kWordSize);
  const std::span bytes(reinterpret_cast<std::uint8_t*>(asLoaded), end - from);
  const IoStatus read = ReadExactly(file, from, bytes);
  if (!read.ok()) return read;
  SearchChunk(asLoaded, bytes, from, (to - from) / kWordSize, size, width, found);
  return Done{};
}

// Below its first read the scan goes down the file by windows, each kWindowGrowth times as
// large as the one above it, the first kFirstWindowChunks chunks, and reads each window
// forward, a chunk at a time: the system reads ahead of a read forward by itself, in large
// pages, where it reads the pages asked for by a read going backward, or named ahead of one,
// one small page at a time, at a multiple of the processor time. A window that would leave
// less than itself below takes all that is left. Growing so, a scan that must cross a file
// starts three windows in a file of 256 MiB, and a block found in a window was read past by
// at most the window, kWindowGrowth times what lay above it.
constexpr std::uint64_t kFirstWindowChunks = 4;
constexpr std::uint64_t kWindowGrowth = 8;
constexpr std::uint64_t kPageBytes = 4096;

// Looks through the window of candidates at [from, to) from its bottom up, a chunk at a time,
// into `window`, as SearchChunk does. Tells the progress after each chunk but the window's top
// one; what lies above the window has been scanned.
IoStatus SearchWindow(OpenFile& file, std::uint64_t from, std::uint64_t to, std::uint64_t size,
                      const FbScanOptions& options, ReadBuffer& buffer, std::uint64_t chunkBytes,
                      FbScan& window) {
  for (std::uint64_t low = from; low < to;) {
    const std::uint64_t high = std::min(low + chunkBytes, to);
    const IoStatus searched = SearchRange(file, low, high, size, options.width, buffer, window);
    if (!searched.ok()) return searched;
    if (high < to && options.progress != nullptr &&
        !options.progress->Advance(size - to + high - from, size)) {
      return make_error_code(FileAccessError::ScanCancelled);
    }
    low = high;
  }
  return Done{};
}

}  // namespace

IoResult<FbScan> FindFbBlock(OpenFile& file, std::uint64_t size, const FbScanOptions& options) {
  FbScan found;
  if (size < kWordSize) return found;
  // The candidates are the words at size - 4, size - 8, ... counted from the end, so they lie
  // on four-byte boundaries from the start only when the size is a multiple of four.
  const std::uint64_t lowest = size % kWordSize;
  const std::uint64_t chunkBytes = std::max<std::uint64_t>(options.chunkWords, 1) * kWordSize;
  const std::uint64_t firstBytes =
      std::clamp<std::uint64_t>(options.firstReadWords * kWordSize, kWordSize, chunkBytes);
  ReadBuffer buffer;
  std::uint64_t to = size;
  std::uint64_t from = to - std::min(to - lowest, firstBytes);
  const IoStatus first = SearchRange(file, from, to, size, options.width, buffer, found);
  if (!first.ok()) return first.failure();
  // A window starts on a multiple of the largest power of two that divides a chunk, at most a
  // page, and so does every chunk in it: of the program's chunks, each starts on a page, which
  // the system copies faster than a read across pages.
  const std::uint64_t alignment = std::min(kPageBytes, chunkBytes & (~chunkBytes + 1));
  std::uint64_t windowBytes = kFirstWindowChunks * chunkBytes;
  while (!found.place && from > lowest) {
    if (options.progress != nullptr && !options.progress->Advance(size - from, size)) {
      return make_error_code(FileAccessError::ScanCancelled);
    }
    to = from;
    const std::uint64_t left = to - lowest;
    from = left - std::min(left, windowBytes) < windowBytes
               ? lowest
               : lowest + (left - windowBytes) / alignment * alignment;
    FbScan window;
    const IoStatus searched =
        SearchWindow(file, from, to, size, options, buffer, chunkBytes, window);
    if (!searched.ok()) return searched.failure();
    // The first marker met from the top that starts no block lies above the window's.
    if (!found.nearestRejected) found.nearestRejected = window.nearestRejected;
    found.place = window.place;
    found.words = std::move(window.words);
    windowBytes = windowBytes > size / kWindowGrowth ? size : windowBytes * kWindowGrowth;
  }
  return found;
}

IoResult<bool> ScanFindsBlockAt(OpenFile& file, std::uint64_t size, const FbBlockPlace& place,
                                const FbScanOptions& options) {
  const IoResult<FbScan> scan = FindFbBlock(file, size, options);
  if (!scan.ok()) return scan.failure();
  return scan.value().place == place;
}

Failure ScanFailure(const std::filesystem::path& path, std::error_code error) {
  if (error == FileAccessError::ScanCancelled) {
    return Failure{.kind = FailureKind::Cancelled, .path = path};
  }
  return Failure{.kind = FailureKind::CannotRead, .path = path, .error = error};
}

// The bytes after the area are as they were when the scan found the block, and started no
// usable block then, so only the words of the area and the word after it can start one.
Status CheckPlantsNoFbBlock(const std::filesystem::path& path, const FbBlockPlace& place,
                            std::span<const std::int32_t> words, std::optional<std::int32_t> after,
                            std::uint64_t size) {
  const auto naming = [&](std::size_t word, FailureKind kind, std::int32_t count) {
    return Failure{.kind = kind,
                   .path = path,
                   .row = static_cast<int>(word / kWordsPerRecord) + 1,
                   .column = static_cast<int>(word % kWordsPerRecord),
                   .count = count};
  };
  for (std::size_t i = words.size(); i-- > 0;) {
    const std::optional<std::int32_t> count = i + 1 < words.size() ? words[i + 1] : after;
    const std::uint64_t dataPos = place.FbDataPos + i * kWordSize + kFbHeaderBytes;
    if (words[i] == kFbMarker && count && IsUsableCount(*count, dataPos, size)) {
      return naming(i, FailureKind::FalseFbMarker, *count);
    }
  }
  if (place.FbWordCount == kFbMarker &&
      IsUsableCount(words[0], place.FbDataPos + kWordSize, size)) {
    return naming(0, FailureKind::FalseFbCount, words[0]);
  }
  return Done{};
}

}  // namespace kerbwise
