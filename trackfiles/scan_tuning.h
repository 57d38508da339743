#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "trackfiles/fb_format.h"
#include "trackfiles/marker_search.h"

namespace kerbwise {

// How a scan reads, and how long a read or a write waits for a lock. The program keeps the
// defaults; tests, fuzz targets and benchmarks vary them, through the calls of tuned_scan.h
// and through FindFbBlock: small chunks, so that small files cross chunk edges, each compare
// the processor has, and short waits.
struct ScanTuning {
  // 512 KiB: the windows near the end are of one chunk, so a block there costs a read of this
  // size beyond the first read. Chunks of 1 and 2 MiB made the worst case, a scan across all of
  // a file in memory, cost 8 to 28 % less, for they make fewer reads, but with chunks of 1 MiB
  // a block within 256 KiB of the end cost 1.7 to 1.9 times as much (measured).
  static constexpr std::uint64_t kDefaultChunkWords = std::uint64_t{128} * 1024;
  // The largest usable block, marker, count and kMaxFbWordCount words, and 4 KiB after it: the
  // block of a real track object file ends in its last few bytes, and each byte read costs its
  // copy; the read of such a file took about 6 % less than with a first read of 64 KiB.
  static constexpr std::uint64_t kDefaultFirstReadWords = 2 + kMaxFbWordCount + 1024;

  // 8 MiB: a chunk in memory is searched in place only within this distance of the end, and
  // read beyond it. Searching in place spares a program's first scan the faults of a fresh
  // buffer (about 0.23 ms for a chunk), but costs a process whose buffer is warm some 15 us
  // more per scan near the end, and 6 us per MiB crossed more than a read does (measured).
  static constexpr std::uint64_t kDefaultInPlaceBytes = std::uint64_t{8} * 1024 * 1024;

  std::uint64_t chunkWords = kDefaultChunkWords;
  // How far from the end chunks in memory may be searched in place.
  std::uint64_t inPlaceBytes = kDefaultInPlaceBytes;
  // The first read from the end, at most a chunk: a block that lies in it is read in one call
  // with its record area.
  std::uint64_t firstReadWords = kDefaultFirstReadWords;
  CompareWidth width = CompareWidth::Widest;
  // How long a read or a write waits for another program to let go of the file before it is
  // refused: long enough for another write of a block to finish, short enough that a user
  // who left the file open in another program is told at once.
  std::chrono::milliseconds lockWait{2000};
  // Called with a chunk's offset just before the chunk is searched in place, its pages found
  // in memory, where it is set: the tests cut the file short there.
  const std::function<void(std::uint64_t)>* beforeInPlaceSearch = nullptr;
};

}  // namespace kerbwise
