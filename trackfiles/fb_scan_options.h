#pragma once

#include <cstdint>

#include "trackfiles/fb_format.h"
#include "trackfiles/marker_search.h"

namespace kerbwise {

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
  // 2 MiB: each read of a file in memory costs the system some microseconds beside its copy,
  // and the worst case, a scan across all of a file, took about a tenth less with reads of
  // 2 MiB than with reads of 512 KiB (measured with the file in memory).
  static constexpr std::uint64_t kDefaultChunkWords = std::uint64_t{512} * 1024;
  // 512 KiB: a block just below the first read costs one read of this size after it.
  static constexpr std::uint64_t kDefaultWindowUnitWords = std::uint64_t{128} * 1024;
  // The largest usable block, marker, count and kMaxFbWordCount words, and 4 KiB after it: the
  // block of a real track object file ends in its last few bytes, and each byte read costs its
  // copy; the read of such a file took about 6 % less than with a first read of 64 KiB.
  static constexpr std::uint64_t kDefaultFirstReadWords = 2 + kMaxFbWordCount + 1024;

  std::uint64_t chunkWords = kDefaultChunkWords;
  ScanProgress* progress = nullptr;
  // The first read from the end, at most a chunk: a block that lies in it is read in one call
  // with its record area.
  std::uint64_t firstReadWords = kDefaultFirstReadWords;
  // The least window below the first read, at most a chunk; each window starts on a multiple
  // of it.
  std::uint64_t windowUnitWords = kDefaultWindowUnitWords;
  CompareWidth width = CompareWidth::Widest;
};

}  // namespace kerbwise
