#include "trackfiles/fb_block.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <memory>
#include <new>
#include <string>

#include "common/word.h"
#include "trackfiles/marker_search.h"
#include "trackfiles/write_journal.h"

namespace kerbwise {
namespace {

// The count follows the marker, and the record area the count.
constexpr std::uint64_t kHeaderBytes = std::uint64_t{2} * kWordSize;

// The rule that a count followed by a record area at `dataPos` breaks in a file of `size`
// bytes; nothing when it starts a usable block.
std::optional<FbCountError> CountFault(std::int32_t count, std::uint64_t dataPos,
                                       std::uint64_t size) {
  if (count <= 0) return FbCountError::CountNotPositive;
  if (count % kWordsPerRecord != 0) return FbCountError::CountNotWholeRecords;
  if (count > kMaxFbWordCount) return FbCountError::CountTooLarge;
  if (dataPos + std::uint64_t{static_cast<std::uint32_t>(count)} * kWordSize > size) {
    return FbCountError::AreaPastEnd;
  }
  return std::nullopt;
}

bool IsUsableCount(std::int32_t count, std::uint64_t dataPos, std::uint64_t size) {
  return !CountFault(count, dataPos, size);
}

class FbCountCategoryImpl : public std::error_category {
 public:
  const char* name() const noexcept override { return "kerbwise FB count"; }
  std::string message(int value) const override {
    switch (static_cast<FbCountError>(value)) {
      case FbCountError::CountMissing:
        return "it is the last word of the file, so no count follows it";
      case FbCountError::CountNotPositive:
        return "a block holds at least one record of " + std::to_string(kWordsPerRecord) + " words";
      case FbCountError::CountNotWholeRecords:
        return "a block holds whole records of " + std::to_string(kWordsPerRecord) + " words each";
      case FbCountError::CountTooLarge:
        return "at most " + std::to_string(kMaxFbWordCount) + " words, " +
               std::to_string(kMaxFbWordCount / kWordsPerRecord) + " records, can be edited";
      case FbCountError::AreaPastEnd:
        return "its records would run past the end of the file";
    }
    return "unknown error";
  }
};

// Opens the file and checks that it starts with the track object magic; the failure, if any.
std::optional<Failure> OpenTrackObjectFile(FileAccess& files, const std::filesystem::path& path,
                                           OpenMode mode, std::unique_ptr<OpenFile>& file) {
  if (const auto error = files.Open(path, mode, file)) {
    return Failure{FailureKind::CannotOpen, path, error};
  }
  std::array<std::uint8_t, 4> magic{};
  std::size_t got = 0;
  if (const auto error = ReadUpTo(*file, 0, magic, got)) {
    return Failure{FailureKind::CannotRead, path, error};
  }
  if (got < magic.size() || magic != kTrackObjectMagic) {
    return Failure{FailureKind::NotTrackObjectFile, path};
  }
  return std::nullopt;
}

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
      const std::uint64_t dataPos = low + j * kWordSize + kHeaderBytes;
      FbRejectedMarker rejected;
      if (dataPos <= size) {
        rejected.count = ReadWord(word + kWordSize);
        const auto fault = CountFault(rejected.count, dataPos, size);
        if (!fault) {
          found.place = FbBlockPlace{dataPos, rejected.count};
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
std::error_code SearchRange(OpenFile& file, std::uint64_t from, std::uint64_t to,
                            std::uint64_t size, CompareWidth width, ReadBuffer& buffer,
                            FbScan& found) {
  const std::uint64_t end = std::min(to + kWordSize, size);
  std::uint32_t* asLoaded = buffer.Words((end - from) / kWordSize);
  const std::span bytes(reinterpret_cast<std::uint8_t*>(asLoaded), end - from);
  if (const auto error = ReadExactly(file, from, bytes)) return error;
  SearchChunk(asLoaded, bytes, from, (to - from) / kWordSize, size, width, found);
  return {};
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
std::error_code SearchWindow(OpenFile& file, std::uint64_t from, std::uint64_t to,
                             std::uint64_t size, const FbScanOptions& options, ReadBuffer& buffer,
                             std::uint64_t chunkBytes, FbScan& window) {
  for (std::uint64_t low = from; low < to;) {
    const std::uint64_t high = std::min(low + chunkBytes, to);
    if (const auto error = SearchRange(file, low, high, size, options.width, buffer, window)) {
      return error;
    }
    if (high < to && options.progress != nullptr &&
        !options.progress->Advance(size - to + high - from, size)) {
      return FileAccessError::ScanCancelled;
    }
    low = high;
  }
  return {};
}

}  // namespace

const std::error_category& FbCountCategory() {
  static const FbCountCategoryImpl category;
  return category;
}

std::error_code make_error_code(FbCountError error) {
  return {static_cast<int>(error), FbCountCategory()};
}

// The bytes after the area are as they were when the scan found the block, and started no
// usable block then, so only the words of the area and the word after it can start one.
std::optional<Failure> PlantedFbBlock(const std::filesystem::path& path, const FbBlockPlace& place,
                                      std::span<const std::int32_t> words,
                                      std::optional<std::int32_t> after, std::uint64_t size) {
  const auto naming = [&](std::size_t word, FailureKind kind, std::int32_t count) {
    return Failure{kind,
                   path,
                   {},
                   static_cast<int>(word / kWordsPerRecord) + 1,
                   static_cast<int>(word % kWordsPerRecord),
                   {},
                   count};
  };
  for (std::size_t i = words.size(); i-- > 0;) {
    const std::optional<std::int32_t> count = i + 1 < words.size() ? words[i + 1] : after;
    const std::uint64_t dataPos = place.FbDataPos + i * kWordSize + kHeaderBytes;
    if (words[i] == kFbMarker && count && IsUsableCount(*count, dataPos, size)) {
      return naming(i, FailureKind::FalseFbMarker, *count);
    }
  }
  if (place.FbWordCount == kFbMarker &&
      IsUsableCount(words[0], place.FbDataPos + kWordSize, size)) {
    return naming(0, FailureKind::FalseFbCount, words[0]);
  }
  return std::nullopt;
}

std::vector<std::int32_t> WordsOf(std::span<const std::uint8_t> bytes) {
  std::vector<std::int32_t> words(bytes.size() / kWordSize);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = ReadWord(&bytes[i * kWordSize]);
  return words;
}

std::error_code FindFbBlock(OpenFile& file, std::uint64_t size, FbScan& found,
                            const FbScanOptions& options) {
  found = {};
  if (size < kWordSize) return {};
  // The candidates are the words at size - 4, size - 8, ... counted from the end, so they lie
  // on four-byte boundaries from the start only when the size is a multiple of four.
  const std::uint64_t lowest = size % kWordSize;
  const std::uint64_t chunkBytes = std::max<std::uint64_t>(options.chunkWords, 1) * kWordSize;
  const std::uint64_t firstBytes =
      std::clamp<std::uint64_t>(options.firstReadWords * kWordSize, kWordSize, chunkBytes);
  ReadBuffer buffer;
  std::uint64_t to = size;
  std::uint64_t from = to - std::min(to - lowest, firstBytes);
  if (const auto error = SearchRange(file, from, to, size, options.width, buffer, found)) {
    return error;
  }
  // A window starts on a multiple of the largest power of two that divides a chunk, at most a
  // page, and so does every chunk in it: of the program's chunks, each starts on a page, which
  // the system copies faster than a read across pages.
  const std::uint64_t alignment = std::min(kPageBytes, chunkBytes & (~chunkBytes + 1));
  std::uint64_t windowBytes = kFirstWindowChunks * chunkBytes;
  while (!found.place && from > lowest) {
    if (options.progress != nullptr && !options.progress->Advance(size - from, size)) {
      return FileAccessError::ScanCancelled;
    }
    to = from;
    const std::uint64_t left = to - lowest;
    from = left - std::min(left, windowBytes) < windowBytes
               ? lowest
               : lowest + (left - windowBytes) / alignment * alignment;
    FbScan window;
    if (const auto error =
            SearchWindow(file, from, to, size, options, buffer, chunkBytes, window)) {
      return error;
    }
    // The first marker met from the top that starts no block lies above the window's.
    if (!found.nearestRejected) found.nearestRejected = window.nearestRejected;
    found.place = window.place;
    found.words = std::move(window.words);
    windowBytes = windowBytes > size / kWindowGrowth ? size : windowBytes * kWindowGrowth;
  }
  return {};
}

std::error_code ScanFindsBlockAt(OpenFile& file, std::uint64_t size, const FbBlockPlace& place,
                                 bool& found, const FbScanOptions& options) {
  FbScan scan;
  const std::error_code error = FindFbBlock(file, size, scan, options);
  found = !error && scan.place == place;
  return error;
}

Failure ScanFailure(const std::filesystem::path& path, std::error_code error) {
  if (error == FileAccessError::ScanCancelled) return Failure{FailureKind::Cancelled, path};
  return Failure{FailureKind::CannotRead, path, error};
}

Result<FbBlock> ReadFbBlock(FileAccess& files, const std::filesystem::path& path,
                            const FbScanOptions& options) {
  std::unique_ptr<OpenFile> file;
  if (auto failure = OpenTrackObjectFile(files, path, OpenMode::Read, file)) return *failure;

  std::uint64_t size = 0;
  FbScan found;
  std::error_code error = file->Size(size);
  if (!error) error = FindFbBlock(*file, size, found, options);
  if (error) return ScanFailure(path, error);
  if (!found.place) {
    if (!found.nearestRejected) return Failure{FailureKind::NoFbBlock, path};
    const FbRejectedMarker& rejected = *found.nearestRejected;
    return Failure{FailureKind::NoFbBlock, path, rejected.error, 0, 0, {}, rejected.count};
  }
  FbBlock block{*found.place, std::move(found.words)};
  if (block.words.empty()) {
    std::vector<std::uint8_t> area(static_cast<std::size_t>(block.place.FbWordCount) * kWordSize);
    if (const auto readError = ReadExactly(*file, block.place.FbDataPos, area)) {
      return Failure{FailureKind::CannotRead, path, readError};
    }
    block.words = WordsOf(area);
  }
  file->Close();
  return block;
}

Status WriteFbBlock(FileAccess& files, const std::filesystem::path& path, const FbBlock& stored,
                    std::span<const std::int32_t> words, const FbScanOptions& options) {
  assert(words.size() == stored.words.size());
  std::unique_ptr<OpenFile> file;
  if (auto failure = OpenTrackObjectFile(files, path, OpenMode::ReadWrite, file)) return *failure;

  // The scan of the file as it stands must find the block where the last read or write found
  // it, so that no other program's marker nearer the end would make the next read find
  // another; then its record area must be exactly as it was.
  const FbBlockPlace& place = stored.place;
  std::uint64_t size = 0;
  if (const auto error = file->Size(size)) return Failure{FailureKind::CannotRead, path, error};
  bool foundThere = false;
  if (const auto error = ScanFindsBlockAt(*file, size, place, foundThere, options)) {
    return ScanFailure(path, error);
  }
  if (!foundThere) return Failure{FailureKind::BlockChanged, path};
  // Read with the word after the area, where the file holds one, for the check below.
  const std::uint64_t areaBytes = stored.words.size() * kWordSize;
  const bool wordAfter = place.FbDataPos + areaBytes + kWordSize <= size;
  std::vector<std::uint8_t> onDisk(areaBytes + (wordAfter ? kWordSize : 0));
  if (const auto error = ReadExactly(*file, place.FbDataPos, onDisk)) {
    return Failure{FailureKind::CannotRead, path, error};
  }
  const std::span oldArea = std::span(onDisk).first(areaBytes);
  if (WordsOf(oldArea) != stored.words) return Failure{FailureKind::BlockChanged, path};
  std::optional<std::int32_t> after;
  if (wordAfter) after = ReadWord(&onDisk[areaBytes]);
  if (auto planted = PlantedFbBlock(path, place, words, after, size)) return *planted;

  std::vector<std::uint8_t> area(words.size() * kWordSize);
  for (std::size_t i = 0; i < words.size(); ++i) WriteWord(&area[i * kWordSize], words[i]);
  const auto journal = PutWriteJournal(files, path, {size, place, oldArea, area});
  if (!journal.ok()) return journal.failure();
  std::error_code error = WriteExactly(*file, place.FbDataPos, area);
  if (!error) error = file->Flush();
  if (!error) error = file->Close();
  // The journal of a write that failed stays, so that the next read completes the write.
  if (error) return Failure{FailureKind::CannotWrite, path, error};
  if (journal.value()) RemoveWriteJournal(files, path);
  return Done{};
}

}  // namespace kerbwise
