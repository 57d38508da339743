#include "trackfiles/fb_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "common/result.h"
#include "common/word.h"
#include "trackfiles/marker_search.h"

namespace kerbwise {
namespace {

constexpr std::uint64_t kPageBytes = 4096;

// The words of the scan's reads, held as 32-bit integers so that they lie aligned for the
// compare. Each read lands at the same place in a page of the buffer as it starts in a page of
// the file (counted from the first candidate, on which the words lie), so that the system's
// copy goes from page to page alike wherever the buffer lies. The last 36,872 bytes of a file
// of 1 MiB start 4,088 bytes into a page: read into a buffer that starts on a page, 8 bytes
// further on in its page than the file, they took 11.5 us, where at the file's own place, or
// 64 bytes on, they took 1.5 us (a file in memory, measured).
class ReadBuffer {
 public:
  // Room for `count` words read `offset` bytes above the first candidate, and for the words
  // above them up to the end of their last run of the compare; what was held before is
  // dropped, and the words above the `count` are set to zero.
  std::uint32_t* Words(std::uint64_t offset, std::size_t count) {
    const std::size_t skip = offset % kPageBytes / kWordSize;
    const std::size_t end = (count + kMarkerRunWords - 1) / kMarkerRunWords * kMarkerRunWords;
    if (skip + end > capacity_) {
      words_.reset();
      words_.reset(
          static_cast<std::uint32_t*>(::operator new((skip + end) * kWordSize, kAlignment)));
      capacity_ = skip + end;
    }
    std::uint32_t* words = words_.get() + skip;
    std::fill(words + count, words + end, 0U);
    return words;
  }

 private:
  static constexpr std::align_val_t kAlignment{kPageBytes};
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

// Puts the words of `bytes` into `words`, which has room for them. Where the machine loads
// words least significant byte first, as the file stores them, they are copied as they stand
// rather than put together from their bytes.
void LoadWords(std::span<const std::uint8_t> bytes, std::span<std::int32_t> words) {
  if constexpr (std::endian::native == std::endian::little) {
    if (!bytes.empty()) std::memcpy(words.data(), bytes.data(), bytes.size());
  } else {
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = ReadWord(&bytes[i * kWordSize]);
  }
}

// The words of one read at `low` of a file of `size` bytes: `candidates` words that may be the
// marker, and the word above them where the file holds it, for the highest one's count.
// `asLoaded` holds the same words as `bytes`.
struct ReadWords {
  const std::uint32_t* asLoaded;
  std::span<const std::uint8_t> bytes;
  std::uint64_t low;
  std::uint64_t candidates;
  std::uint64_t size;

  std::uint64_t DataPos(std::size_t word) const { return low + word * kWordSize + kFbHeaderBytes; }
  std::int32_t CountAfter(std::size_t word) const {
    return ReadWord(&bytes[(word + 1) * kWordSize]);
  }
};

// Whether the word equal to the marker at `word` of the read starts a usable block. A count
// that cannot be one is told from its value alone, so that words 16 with bad counts cost a
// load and a compare each.
bool StartsUsableBlock(const ReadWords& read, std::size_t word) {
  const std::uint64_t dataPos = read.DataPos(word);
  if (dataPos > read.size) return false;
  const std::int32_t count = read.CountAfter(word);
  if (static_cast<std::uint32_t>(count) - 1U >= std::uint32_t{kMaxFbWordCount}) return false;
  return IsUsableCount(count, dataPos, read.size);
}

FbRejectedMarker RejectedAt(const ReadWords& read, std::size_t word) {
  const std::uint64_t dataPos = read.DataPos(word);
  if (dataPos > read.size) return {};
  const std::int32_t count = read.CountAfter(word);
  return {.count = count, .error = CountFault(count, dataPos, read.size).value()};
}

// The words equal to the marker that a search of a read met, as the read's words: the highest
// that starts a usable block, and the highest above that one, or above all, that starts none.
struct MarkersMet {
  std::optional<std::size_t> usable;
  std::optional<std::size_t> rejected;
};

// Searches the read from its top down, a run at a time, looking at the words that the
// compare found equal to the marker from the top down, and stops at the first that starts a
// usable block: the first read, whose block lies near its top in a real file, and the top
// chunk of each window.
MarkersMet SearchDown(const ReadWords& read, CompareWidth width) {
  MarkersMet met;
  RunLanes lanes{};
  for (std::size_t top = read.candidates; top > 0 && !met.usable;) {
    const std::size_t run = (top - 1) / kMarkerRunWords * kMarkerRunWords;
    if (NextRunWith(read.asLoaded, run, top, kMarkerAsLoaded, width, lanes) == run) {
      VisitLanesDown(lanes, [&](std::size_t lane) {
        if (StartsUsableBlock(read, run + lane)) {
          met.usable = run + lane;
          return false;
        }
        if (!met.rejected) met.rejected = run + lane;
        return true;
      });
    }
    top = run;
  }
  return met;
}

// Searches the read from its bottom up, the way the system copied it in, a run at a time,
// looking at the words that the compare found equal to the marker from the bottom up, and
// ends as SearchDown would: the chunks of a window below its top one, which must be looked at
// whole.
MarkersMet SearchUp(const ReadWords& read, CompareWidth width) {
  MarkersMet met;
  RunLanes lanes{};
  for (std::size_t run =
           NextRunWith(read.asLoaded, 0, read.candidates, kMarkerAsLoaded, width, lanes);
       run < read.candidates; run = NextRunWith(read.asLoaded, run + kMarkerRunWords,
                                                read.candidates, kMarkerAsLoaded, width, lanes)) {
    VisitLanesUp(lanes, [&](std::size_t lane) {
      if (StartsUsableBlock(read, run + lane)) {
        met.usable = run + lane;
        met.rejected.reset();
      } else {
        met.rejected = run + lane;
      }
    });
  }
  return met;
}

enum class Direction { Down, Up };

// What a search of one read found, told from its words alone: nothing in it needs destroying,
// so that it may be made on a view whose bytes a fault can take away.
struct ReadFound {
  MarkersMet met;
  FbRejectedMarker rejected;
  std::int32_t count = 0;  // the usable marker's
};

ReadFound SearchRead(const ReadWords& words, Direction direction, CompareWidth width) {
  ReadFound found{.met = direction == Direction::Down ? SearchDown(words, width)
                                                      : SearchUp(words, width)};
  if (found.met.rejected) found.rejected = RejectedAt(words, *found.met.rejected);
  if (found.met.usable) found.count = words.CountAfter(*found.met.usable);
  return found;
}

// The bytes of the record area of the block that the search of `words` found, where the read
// holds all of them; empty otherwise.
std::span<const std::uint8_t> AreaIn(const ReadWords& words, const ReadFound& read) {
  if (!read.met.usable) return {};
  const std::uint64_t dataPos = words.DataPos(*read.met.usable);
  const std::uint64_t areaBytes = std::uint64_t{static_cast<std::uint32_t>(read.count)} * kWordSize;
  if (dataPos + areaBytes > words.low + words.bytes.size()) return {};
  return words.bytes.subspan(dataPos - words.low, areaBytes);
}

// Puts what the search of a read found into `found`, with the record area's words where the
// read held them. The read lies above all that `found` met before: a block found here replaces
// what was found, with the nearest marker above it that starts none, and a read without a
// block leaves the block found below, under its own nearest such marker. So `found` ends as a
// scan of the file from the top down would leave it.
void Record(const ReadWords& words, const ReadFound& read, std::vector<std::int32_t> area,
            FbScan& found) {
  if (read.met.rejected) found.nearestRejected = read.rejected;
  if (!read.met.usable) return;
  if (!read.met.rejected) found.nearestRejected.reset();
  found.place =
      FbBlockPlace{.FbDataPos = words.DataPos(*read.met.usable), .FbWordCount = read.count};
  found.words = std::move(area);
}

// The candidates of a scan at [from, to), and the word after the highest one too, where the
// file holds it, for that candidate's count, as words at `asLoaded`. The candidates lie on the
// four-byte grid that ends at the file's end.
ReadWords WordsAt(const std::uint32_t* asLoaded, std::uint64_t from, std::uint64_t to,
                  std::uint64_t size) {
  const std::uint64_t end = std::min(to + kWordSize, size);
  return {.asLoaded = asLoaded,
          .bytes = std::span(reinterpret_cast<const std::uint8_t*>(asLoaded), end - from),
          .low = from,
          .candidates = (to - from) / kWordSize,
          .size = size};
}

// Reads the candidates at [from, to) as WordsAt has them and searches them in `direction`.
IoStatus SearchRange(OpenFile& file, std::uint64_t from, std::uint64_t to, std::uint64_t size,
                     Direction direction, CompareWidth width, ReadBuffer& buffer, FbScan& found) {
  const std::uint64_t end = std::min(to + kWordSize, size);
  std::uint32_t* asLoaded = buffer.Words(from - size % kWordSize, (end - from) / kWordSize);
  const IoStatus read =
      ReadExactly(file, from, std::span(reinterpret_cast<std::uint8_t*>(asLoaded), end - from));
  if (!read.ok()) return read;
  const ReadWords words = WordsAt(asLoaded, from, to, size);
  const ReadFound searched = SearchRead(words, direction, width);
  const std::span area = AreaIn(words, searched);
  std::vector<std::int32_t> areaWords(area.size() / kWordSize);
  LoadWords(area, areaWords);
  Record(words, searched, std::move(areaWords), found);
  return Done{};
}

// The file's bytes in place, where the system holds them in memory, and the call that the
// tests cut the file short at. Whether the pages are in memory is asked once for the window
// being searched, and again for each of its chunks only where some of it was not and it holds
// more than one: a file of 256 MiB in memory is asked 23 times rather than 512.
struct InPlace {
  std::unique_ptr<FileView> view;
  const std::function<void(std::uint64_t)>* beforeSearch;
  std::uint64_t reach;  // how far from the end a chunk may start, to be searched in place
  bool windowInMemory = false;
  bool askEachChunk = false;
};

// Searches the candidates at [from, to) as SearchRange does, but in the view, where its pages
// are all in memory and the compare's last run ends inside the file; gives whether it did. A
// search that the file's being cut short broke off leaves `found` as it was, and the view is
// dropped: the scan goes on reading, and finds the file's new end.
bool SearchedInPlace(InPlace& inPlace, std::uint64_t from, std::uint64_t to, std::uint64_t size,
                     Direction direction, CompareWidth width, FbScan& found) {
  const std::uint64_t candidates = (to - from) / kWordSize;
  const std::uint64_t runsEnd =
      from + (candidates + kMarkerRunWords - 1) / kMarkerRunWords * kMarkerRunWords * kWordSize;
  const std::uint64_t end = std::min(to + kWordSize, size);
  if (!inPlace.view || runsEnd > size || size - from > inPlace.reach) return false;
  if (!inPlace.windowInMemory &&
      (!inPlace.askEachChunk || !inPlace.view->InMemory(from, end - from))) {
    return false;
  }
  if (inPlace.beforeSearch != nullptr) (*inPlace.beforeSearch)(from);
  // The view starts at the file's start and the file's size is a multiple of four, so the
  // candidates lie aligned as words.
  const ReadWords words =
      WordsAt(reinterpret_cast<const std::uint32_t*>(inPlace.view->Bytes() + from), from, to, size);
  ReadFound searched;
  auto search = [&] { searched = SearchRead(words, direction, width); };
  if (!inPlace.view->Touched(search)) {
    inPlace.view.reset();
    return false;
  }
  const std::span area = AreaIn(words, searched);
  std::vector<std::int32_t> areaWords(area.size() / kWordSize);
  auto load = [&] { LoadWords(area, areaWords); };
  if (!area.empty() && !inPlace.view->Touched(load)) {
    inPlace.view.reset();
    return false;
  }
  Record(words, searched, std::move(areaWords), found);
  return true;
}

// Below its first read the scan goes down the file by windows, each a third of all that was
// read above it and at least a chunk, and reads each window forward, a chunk at a time: the
// system reads ahead of a read forward by itself, in large pages, where it reads the pages
// asked for by a read going backward, or named ahead of one, one small page at a time, at a
// multiple of the processor time. A window must be read whole, for its highest block is the
// one nearest the end, so a block just below a window's top costs 1 + 1/3 times what a plain
// scan going down to it reads; windows of half what lay above would cost up to 1.5 times, and
// windows of two to four times it three to five times. A block at a distance D from the end is
// found having read at most 4/3 D and a chunk, and a scan that must cross a file of 256 MiB starts
// 23 windows, the largest a quarter of it.
constexpr std::uint64_t kReadPerWindow = 3;  // the window is a third of what was read above it

// Looks through the window of candidates at [from, to), a chunk at a time from its bottom up,
// into `window`, as SearchRange does: each chunk below the top one from its bottom up, and the
// top one from its top down, stopping at its first usable marker, as the chunk that a plain
// scan going down would meet first. A chunk whose pages are in memory is searched in place,
// where it lies within the reach of the view, any other read. Tells the progress after each chunk
// but the top one; what lies above the window has been scanned.
IoStatus SearchWindow(OpenFile& file, std::uint64_t from, std::uint64_t to, std::uint64_t size,
                      ScanProgress* progress, CompareWidth width, ReadBuffer& buffer,
                      InPlace& inPlace, std::uint64_t chunkBytes, FbScan& window) {
  inPlace.windowInMemory = inPlace.view && size - to < inPlace.reach &&
                           inPlace.view->InMemory(from, std::min(to + kWordSize, size) - from);
  inPlace.askEachChunk = !inPlace.windowInMemory && to - from > chunkBytes;
  for (std::uint64_t low = from; low < to;) {
    const std::uint64_t high = std::min(low + chunkBytes, to);
    const Direction direction = high == to ? Direction::Down : Direction::Up;
    if (!SearchedInPlace(inPlace, low, high, size, direction, width, window)) {
      const IoStatus searched =
          SearchRange(file, low, high, size, direction, width, buffer, window);
      if (!searched.ok()) return searched;
    }
    if (high < to && progress != nullptr && !progress->Advance(size - to + high - from, size)) {
      return make_error_code(FileAccessError::ScanCancelled);
    }
    low = high;
  }
  return Done{};
}

}  // namespace

IoResult<FbScan> FindFbBlock(OpenFile& file, std::uint64_t size, ScanProgress* progress,
                             const ScanTuning& tuning) {
  FbScan found;
  if (size < kWordSize) return found;
  // The candidates are the words at size - 4, size - 8, ... counted from the end, so they lie
  // on four-byte boundaries from the start only when the size is a multiple of four.
  const std::uint64_t lowest = size % kWordSize;
  const std::uint64_t chunkBytes = std::max<std::uint64_t>(tuning.chunkWords, 1) * kWordSize;
  const std::uint64_t firstBytes =
      std::clamp<std::uint64_t>(tuning.firstReadWords * kWordSize, kWordSize, chunkBytes);
  ReadBuffer buffer;
  std::uint64_t to = size;
  std::uint64_t from = to - std::min(to - lowest, firstBytes);
  const IoStatus first =
      SearchRange(file, from, to, size, Direction::Down, tuning.width, buffer, found);
  if (!first.ok()) return first.failure();
  // The view is made once the first read has missed: a block near the end is found by that
  // read alone, which costs less than a mapping of the file. It needs the candidates aligned as
  // words in it, so a file whose size is no multiple of four keeps to reads.
  InPlace inPlace{
      .view = nullptr, .beforeSearch = tuning.beforeInPlaceSearch, .reach = tuning.inPlaceBytes};
  if (!found.place && from > lowest && lowest == 0) inPlace.view = file.ViewOf(0, size);
  // Every window but the first starts and ends on a multiple of a chunk above the first
  // candidate, and so does each chunk in it: of the program's chunks, each starts on a page,
  // which the system copies faster than a read across pages.
  while (!found.place && from > lowest) {
    if (progress != nullptr && !progress->Advance(size - from, size)) {
      return make_error_code(FileAccessError::ScanCancelled);
    }
    to = from;
    const std::uint64_t windowBytes = std::max(chunkBytes, (size - to) / kReadPerWindow);
    const std::uint64_t left = to - lowest;
    from = left <= windowBytes
               ? lowest
               : lowest + (left - windowBytes + chunkBytes - 1) / chunkBytes * chunkBytes;
    FbScan window;
    const IoStatus searched = SearchWindow(file, from, to, size, progress, tuning.width, buffer,
                                           inPlace, chunkBytes, window);
    if (!searched.ok()) return searched.failure();
    // The first marker met from the top that starts no block lies above the window's.
    if (!found.nearestRejected) found.nearestRejected = window.nearestRejected;
    found.place = window.place;
    found.words = std::move(window.words);
  }
  return found;
}

IoResult<bool> ScanFindsBlockAt(OpenFile& file, std::uint64_t size, const FbBlockPlace& place,
                                ScanProgress* progress, const ScanTuning& tuning) {
  const IoResult<FbScan> scan = FindFbBlock(file, size, progress, tuning);
  if (!scan.ok()) return scan.failure();
  return scan.value().place == place;
}

}  // namespace kerbwise
