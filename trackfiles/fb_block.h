#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/marker_search.h"

namespace kerbwise {

constexpr std::array<std::uint8_t, 4> kTrackObjectMagic{'4', 'O', 'D', '3'};
constexpr std::int32_t kFbMarker = 16;
constexpr std::int32_t kMaxFbWordCount = 8192;
constexpr int kWordsPerRecord = 4;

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

// Told how far a scan has got, between the chunks it reads; the program's window shows it.
class ScanProgress {
 public:
  ScanProgress() = default;
  ScanProgress(const ScanProgress&) = delete;
  ScanProgress& operator=(const ScanProgress&) = delete;
  virtual ~ScanProgress() = default;

  // `scanned` of `total` bytes have been looked at. Answering false stops the scan.
  virtual bool Advance(std::uint64_t scanned, std::uint64_t total) = 0;
};

// How a scan reads: the words it takes at a time, and whom it tells. The program keeps the
// default sizes and compare; tests and fuzzing use small chunks so that small files cross
// chunk edges, and each compare the processor has.
struct FbScanOptions {
  // 512 KiB, half the second-level cache of a core of the processors measured: the compare of
  // a chunk just copied in then reads it from that cache, at about half the cost it had with
  // chunks of 1 MiB.
  static constexpr std::uint64_t kDefaultChunkWords = std::uint64_t{128} * 1024;
  // The largest usable block, marker, count and kMaxFbWordCount words, and 4 KiB after it: the
  // block of a real track object file ends in its last few bytes, and each byte read costs its
  // copy; the read of such a file took about 6 % less than with a first read of 64 KiB.
  static constexpr std::uint64_t kDefaultFirstReadWords = 2 + kMaxFbWordCount + 1024;

  std::uint64_t chunkWords = kDefaultChunkWords;
  ScanProgress* progress = nullptr;
  // The first read from the end, at most a chunk: a block that lies in it is read in one call
  // with its record area.
  std::uint64_t firstReadWords = kDefaultFirstReadWords;
  CompareWidth width = CompareWidth::Widest;
};

// Why a word equal to the marker starts no usable FB block.
enum class FbCountError {
  CountMissing = 1,      // it is the last word of the file, so no count follows it
  CountNotPositive,      // the count after it is zero or negative
  CountNotWholeRecords,  // the count is not a multiple of 4
  CountTooLarge,         // the count is above kMaxFbWordCount
  AreaPastEnd,           // the record area would run past the end of the file
};
const std::error_category& FbCountCategory();
std::error_code make_error_code(FbCountError error);

// A word equal to the marker that starts no usable block: the count after it (0 when none
// follows) and the rule that count breaks.
struct FbRejectedMarker {
  std::int32_t count = 0;
  FbCountError error = FbCountError::CountMissing;
};

// What a scan found: the usable block nearest the end, and the word equal to the marker
// nearest the end that starts no usable block; either may be missing. `words` is the block's
// record area when the scan had it in what it read, and empty otherwise.
struct FbScan {
  std::optional<FbBlockPlace> place;
  std::optional<FbRejectedMarker> nearestRejected;
  std::vector<std::int32_t> words;
};

// Scans a track object file of `size` bytes back from its end for the FB block: the word
// nearest the end that equals the marker and starts a usable block (a count that is a positive
// multiple of 4, at most kMaxFbWordCount, whose record area lies inside the file). Reads the
// last firstReadWords words first, then goes on down in windows that it reads forward a chunk
// at a time, with memory bounded by one chunk whatever the file's size. `found.place` is left empty
// when no such block exists; the error is a read error, or Cancelled when the progress said stop.
std::error_code FindFbBlock(OpenFile& file, std::uint64_t size, FbScan& found,
                            const FbScanOptions& options = {});

// Whether the scan of a file of `size` bytes, as FindFbBlock makes it, finds the FB block at
// `place`: the block nearest the end, with that count. The error is a read error, or
// ScanCancelled when the progress said stop.
std::error_code ScanFindsBlockAt(OpenFile& file, std::uint64_t size, const FbBlockPlace& place,
                                 bool& found, const FbScanOptions& options = {});

// The failure of a scan of the file at `path` that gave `error`: Cancelled when its progress
// said stop, CannotRead otherwise.
Failure ScanFailure(const std::filesystem::path& path, std::error_code error);

// Whether the scan back from the end of a file of `size` bytes would meet another usable block
// first, once `words` were written over the record area at `place`, where the scan finds the
// block now: a word 16 of the area followed by a usable count, in the area or in `after`, the
// word after the area if the file holds one; or, for a block of four records, its count 16
// followed by a first word that is a usable count. FalseFbMarker or FalseFbCount then name the
// word that would be taken for the marker or the count by its record, from 1, in `row`, and
// its place in the record, 0 to 3, in `column`, with the other block's count.
std::optional<Failure> PlantedFbBlock(const std::filesystem::path& path, const FbBlockPlace& place,
                                      std::span<const std::int32_t> words,
                                      std::optional<std::int32_t> after, std::uint64_t size);

// The words of `bytes`, stored as the file stores them.
std::vector<std::int32_t> WordsOf(std::span<const std::uint8_t> bytes);

// Reads the FB block of a track object file; the file is only read. Fails with
// NotTrackObjectFile when the file does not start with "4OD3", CannotOpen, CannotRead,
// Cancelled when the scan's progress said stop, or NoFbBlock, whose error and count then say
// why the word equal to the marker nearest the end starts no block, where the file holds one.
Result<FbBlock> ReadFbBlock(FileAccess& files, const std::filesystem::path& path,
                            const FbScanOptions& options = {});

// Writes `words` over the record area of `stored`, in one write, then flushes the file.
// Before writing it checks the magic (NotTrackObjectFile), that the scan of the file as it
// stands finds the block at the place and with the count of `stored`, and that the record
// area there is still exactly `stored` (BlockChanged otherwise; Cancelled when the scan's
// progress said stop), and that the next read will find the block there again (see
// PlantedFbBlock: FalseFbMarker, FalseFbCount). Nothing is written when a check fails. A
// journal beside the file covers the write itself (see write_journal.h): JournalInTheWay,
// with nothing written, when an earlier write's journal stands in its way. `words` must hold
// stored.place.FbWordCount words.
Status WriteFbBlock(FileAccess& files, const std::filesystem::path& path, const FbBlock& stored,
                    std::span<const std::int32_t> words, const FbScanOptions& options = {});

}  // namespace kerbwise

template <>
struct std::is_error_code_enum<kerbwise::FbCountError> : std::true_type {};
