// The FB block read against its floors, in the same run: the worst case (a 256 MiB file whose
// only block lies at its start, so the scan crosses all of it) against a plain sequential
// read of the file, with the file in memory and with its pages dropped before each run; and
// the shape of a real track object file (2048 records ending 64 bytes before the end of a
// 1 MiB and a 100 MiB file) against one pread of exactly its record area; files full of bad
// markers, a tail of markers, and the block at many places of a 256 MiB file, against the plain
// read and a plain scan down the file of the bench's own making. Then the calls that
// a read, a write and an export make, the heap that the worst case needs, and every ratio of
// medians on a line of its own: `ratio NAME VALUE`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <immintrin.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/word.h"
#include "support/faulty_file_access.h"
#include "support/temp_dir.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/marker_search.h"
#include "trackfiles/scan_tuning.h"
#include "trackfiles/tuned_scan.h"
#include "workspace/fb_text_export.h"
#include "workspace/fb_workspace.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kWorstSize = 256 * kMiB;
constexpr std::int32_t kRealWords = 2048 * 4;

// The heap in use and its peak, counted by the operators new and delete below.
std::atomic<std::size_t> heapInUse{0};
std::atomic<std::size_t> heapPeak{0};

const kerbwise::testing::TempDir& Folder() {
  static const kerbwise::testing::TempDir folder;
  return folder;
}

// A track object file of `size` bytes of 0xAB with one block of `words` words whose marker
// lies at `marker`. Written 1 MiB at a time, as a program writes a large file, so that the
// system may hold it in large pages.
// A word 16 every `badEvery` words but at the start (none when 0) starts no block: the word
// after it, 0xABABABAB, is a negative count.
std::filesystem::path TrackObjectFile(const char* name, std::size_t size, std::size_t marker,
                                      std::int32_t words, std::size_t badEvery = 0) {
  const auto path = Folder().Path() / name;
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::uint8_t> piece(kMiB);
  for (std::size_t at = 0; at < size; at += piece.size()) {
    std::fill(piece.begin(), piece.end(), 0xAB);
    for (std::size_t bad = badEvery * 4; badEvery != 0 && bad < piece.size(); bad += badEvery * 4) {
      if (at + bad > marker + 8 + 4 * std::size_t(words)) kerbwise::WriteWord(&piece[bad], 16);
    }
    const auto put = [&](std::size_t offset, std::int32_t word) {
      if (offset >= at && offset < at + piece.size())
        kerbwise::WriteWord(&piece[offset - at], word);
    };
    put(0, 0x33444F34);  // "4OD3"
    put(marker, kerbwise::kFbMarker);
    put(marker + 4, words);
    for (std::int32_t i = 0; i < words; ++i) put(marker + 8 + 4 * std::size_t(i), 19685 * (i % 50));
    const std::size_t length = std::min(piece.size(), size - at);
    if (write(descriptor, piece.data(), length) != static_cast<ssize_t>(length)) std::abort();
  }
  close(descriptor);
  return path;
}

// The marker of a real block of 2048 records whose record area ends 64 bytes before the end.
constexpr std::size_t RealMarker(std::size_t size) { return size - 64 - 4 * kRealWords - 8; }

const std::filesystem::path& WorstHot() {
  static const auto path = TrackObjectFile("worst-hot.3do", kWorstSize, 8, 4);
  return path;
}
// A file of its own, as dropping its pages and reading them back leaves them in small pages.
const std::filesystem::path& WorstCold() {
  static const auto path = TrackObjectFile("worst-cold.3do", kWorstSize, 8, 4);
  return path;
}
// The worst case's file written 4 KiB at a time, as a program writing in small pieces leaves
// it: the system then holds it in memory in small pieces too, which a search in place pays.
const std::filesystem::path& WorstHotFragmented() {
  static const auto path = [] {
    const auto made = TrackObjectFile("worst-hot-fragmented.3do", kWorstSize, 8, 4);
    const auto copy = Folder().Path() / "worst-hot-fragmented-copy.3do";
    const int from = open(made.c_str(), O_RDONLY);
    const int to = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> piece(4096);
    for (ssize_t got; (got = read(from, piece.data(), piece.size())) > 0;) {
      if (write(to, piece.data(), static_cast<std::size_t>(got)) != got) std::abort();
    }
    close(from);
    close(to);
    std::filesystem::rename(copy, made);
    return made;
  }();
  return path;
}
const std::filesystem::path& Bad(const char* name, std::size_t every) {
  static std::map<std::string, std::filesystem::path> paths;
  auto& path = paths[name];
  if (path.empty()) path = TrackObjectFile(name, kWorstSize, 8, 4, every);
  return path;
}
const std::filesystem::path& Bad64Hot() { return Bad("bad64-hot.3do", 64); }
const std::filesystem::path& Bad256Hot() { return Bad("bad256-hot.3do", 256); }
const std::filesystem::path& Bad64Cold() { return Bad("bad64-cold.3do", 64); }
const std::filesystem::path& Bad256Cold() { return Bad("bad256-cold.3do", 256); }
const std::filesystem::path& SweepHot() { return Bad("sweep-hot.3do", 0); }
const std::filesystem::path& SweepCold() { return Bad("sweep-cold.3do", 0); }

// 1 MiB whose last 36 KiB are all words 16, with a block below them. Each 16 followed by a 16
// is a marker with a count of four records, so the highest usable one is at 72 bytes from the
// end, its record area the last 64 bytes.
constexpr std::size_t kTailSize = kMiB;
constexpr std::size_t kTailBytes = 36 * 1024;
const std::filesystem::path& AllMarkerTail() {
  static const auto path = [] {
    const auto made = TrackObjectFile("all16-tail.3do", kTailSize, kTailSize - kTailBytes - 64, 4);
    const int descriptor = open(made.c_str(), O_WRONLY);
    std::vector<std::uint8_t> tail(kTailBytes);
    for (std::size_t at = 0; at < tail.size(); at += 4) kerbwise::WriteWord(&tail[at], 16);
    if (pwrite(descriptor, tail.data(), tail.size(), kTailSize - kTailBytes) !=
        static_cast<ssize_t>(tail.size())) {
      std::abort();
    }
    close(descriptor);
    return made;
  }();
  return path;
}

// The sweep's places of the block, in bytes from the end to its marker.
constexpr std::size_t kKiB = 1024;
constexpr std::size_t kSweepPlaces[] = {40 * kKiB,  64 * kKiB,  256 * kKiB, kMiB,      2 * kMiB,
                                        3 * kMiB,   8 * kMiB,   18 * kMiB,  32 * kMiB, 64 * kMiB,
                                        128 * kMiB, 200 * kMiB, 255 * kMiB};

// Moves the block of a sweep's file to `distance` bytes from its end: the old one is filled
// over, a new one of four words written there.
void PlaceBlock(const std::filesystem::path& path, std::size_t distance) {
  static std::map<std::filesystem::path, std::size_t> placed;
  const int descriptor = open(path.c_str(), O_WRONLY);
  const auto put = [&](std::size_t offset, std::int32_t word) {
    std::uint8_t bytes[4];
    kerbwise::WriteWord(bytes, word);
    if (pwrite(descriptor, bytes, 4, static_cast<off_t>(offset)) != 4) std::abort();
  };
  auto& old = placed[path];
  if (old == 0) old = kWorstSize - 8;  // the file was made with its block at 8
  for (std::size_t i = 0; i < 6; ++i)
    put(kWorstSize - old + 4 * i, static_cast<std::int32_t>(0xABABABABU));
  put(kWorstSize - distance, kerbwise::kFbMarker);
  put(kWorstSize - distance + 4, 4);
  for (std::size_t i = 0; i < 4; ++i) put(kWorstSize - distance + 8 + 4 * i, 0);
  close(descriptor);
  old = distance;
}

const std::filesystem::path& Real(std::size_t size) {
  static std::map<std::size_t, std::filesystem::path> paths;
  auto& path = paths[size];
  if (path.empty()) {
    path = TrackObjectFile(("real-" + std::to_string(size) + ".3do").c_str(), size,
                           RealMarker(size), kRealWords);
  }
  return path;
}

// Dropped before each run of a cold benchmark, outside the timing, and again after its last,
// so that the cold files do not crowd the hot ones out of the cache.
void DropFromCache(const std::filesystem::path& path) {
  const int descriptor = open(path.c_str(), O_RDONLY);
  fdatasync(descriptor);
  posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
  close(descriptor);
}

// The compare of the scan: the widest the processor has, or a narrower one named on the
// command line (--compare_width=256) to see how a processor without wider vectors would fare.
kerbwise::CompareWidth compareWidth = kerbwise::CompareWidth::Widest;

// The read as the program makes it; the block must be where the file was made with it.
bool ReadsBlockAt(const std::filesystem::path& path, std::uint64_t dataPos) {
  const auto block =
      kerbwise::ReadFbBlock(kerbwise::SystemFileAccess(), path, nullptr, {.width = compareWidth});
  benchmark::DoNotOptimize(block);
  return block.ok() && block.value().place.FbDataPos == dataPos;
}

// A buffer of `bytes` aligned to a cache line, or to `alignment`: the system copies into such
// a buffer faster, so the floors below are the fastest plain reads.
struct AlignedBuffer {
  explicit AlignedBuffer(std::size_t bytes, std::size_t aligned = 64)
      : data(static_cast<char*>(::operator new (bytes, std::align_val_t{aligned}))),
        size(bytes),
        alignment(aligned) {}
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;
  ~AlignedBuffer() { ::operator delete (data, std::align_val_t{alignment}); }
  char* data;
  std::size_t size;
  std::size_t alignment;
};

std::size_t PlainRead(const std::filesystem::path& path) {
  static AlignedBuffer buffer(kMiB);
  const int descriptor = open(path.c_str(), O_RDONLY);
  std::size_t total = 0;
  for (ssize_t got; (got = read(descriptor, buffer.data, buffer.size)) > 0;) {
    total += static_cast<std::size_t>(got);
  }
  close(descriptor);
  benchmark::DoNotOptimize(buffer.data);
  return total;
}

// The highest of words[0, top) equal to 16, or `top` when none is: runs of 256 words going
// down, each compared at once with 256-bit vectors, then in a run that holds a 16 the lane
// masks of its vectors from the top down.
__attribute__((target("avx2"))) inline __m256i Sixteens(const std::uint32_t* at) {
  return _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                            _mm256_set1_epi32(16));
}
__attribute__((target("avx2"))) std::size_t LastSixteen(const std::uint32_t* words,
                                                        std::size_t top) {
  std::size_t low = top;
  while (low >= 256) {
    low -= 256;
    __m256i any = _mm256_setzero_si256();
    for (std::size_t i = 0; i < 256; i += 8) any = _mm256_or_si256(any, Sixteens(words + low + i));
    if (_mm256_testz_si256(any, any) != 0) continue;
    for (std::size_t at = low + 256; at > low; at -= 8) {
      const auto mask =
          static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(Sixteens(words + at - 8))));
      if (mask != 0) return at - 8 + static_cast<std::size_t>(31 - __builtin_clz(mask));
    }
  }
  for (std::size_t at = std::min(low, top); at > 0;) {
    if (words[--at] == 16) return at;
  }
  return top;
}

// The other floor: a plain scan down the file, as a program would make it that knew nothing
// of reading ahead. The scan's first read of the tail, then chunks of 512 KiB starting on
// multiples of 512 KiB, going down, each searched from its top down with 256-bit compares,
// stopping at the first usable marker. Each read lands at its file offset's place in a page
// of the buffer, as the scan's do. Gives the record area's place, or 0.
std::uint64_t DownwardScan(const std::filesystem::path& path, std::uint64_t size) {
  constexpr std::uint64_t kChunk = kerbwise::ScanTuning::kDefaultChunkWords * 4;
  static AlignedBuffer buffer(4096 + kChunk + 4, 4096);
  const int descriptor = open(path.c_str(), O_RDONLY);
  std::uint64_t found = 0;
  std::uint64_t to = size;
  for (std::uint64_t from = size - kerbwise::ScanTuning::kDefaultFirstReadWords * 4;
       found == 0 && to > 0; to = from, from = (from - 1) / kChunk * kChunk) {
    const std::uint64_t end = std::min(to + 4, size);
    char* data = buffer.data + from % 4096;
    if (pread(descriptor, data, end - from, static_cast<off_t>(from)) !=
        static_cast<ssize_t>(end - from)) {
      break;
    }
    const auto* words = reinterpret_cast<const std::uint32_t*>(data);
    for (std::size_t top = (to - from) / 4, j; (j = LastSixteen(words, top)) != top; top = j) {
      const std::uint64_t dataPos = from + 4 * j + 8;
      if (dataPos <= size &&
          kerbwise::IsUsableCount(
              kerbwise::ReadWord(reinterpret_cast<const std::uint8_t*>(data + 4 * j + 4)), dataPos,
              size)) {
        found = dataPos;
        break;
      }
    }
    if (from == 0) break;
  }
  close(descriptor);
  return found;
}

// Hot or cold, the scan and the downward scan of a file whose record area lies at `dataPos`.
template <bool kCold>
void TimeScan(benchmark::State& state, const std::filesystem::path& path, std::uint64_t dataPos) {
  for (auto _ : state) {
    if constexpr (kCold) {
      state.PauseTiming();
      DropFromCache(path);
      state.ResumeTiming();
    }
    if (!ReadsBlockAt(path, dataPos)) state.SkipWithError("the scan did not find the block");
  }
  if constexpr (kCold) DropFromCache(path);
}
template <bool kCold>
void TimeDownwardScan(benchmark::State& state, const std::filesystem::path& path,
                      std::uint64_t size, std::uint64_t dataPos) {
  for (auto _ : state) {
    if constexpr (kCold) {
      state.PauseTiming();
      DropFromCache(path);
      state.ResumeTiming();
    }
    if (DownwardScan(path, size) != dataPos) state.SkipWithError("the downward scan missed");
  }
  if constexpr (kCold) DropFromCache(path);
}

void WorstHotDownwardScan(benchmark::State& state) {
  TimeDownwardScan<false>(state, WorstHot(), kWorstSize, 16);
}
void Bad64HotScan(benchmark::State& state) { TimeScan<false>(state, Bad64Hot(), 16); }
void Bad256HotScan(benchmark::State& state) { TimeScan<false>(state, Bad256Hot(), 16); }
void Bad64ColdScan(benchmark::State& state) { TimeScan<true>(state, Bad64Cold(), 16); }
void Bad256ColdScan(benchmark::State& state) { TimeScan<true>(state, Bad256Cold(), 16); }
void AllMarkerTailScan(benchmark::State& state) {
  TimeScan<false>(state, AllMarkerTail(), kTailSize - 64);
}
void AllMarkerTailDownwardScan(benchmark::State& state) {
  TimeDownwardScan<false>(state, AllMarkerTail(), kTailSize, kTailSize - 64);
}

// The sweep: state.range(0) is the place's index in kSweepPlaces.
template <bool kCold>
void SweepScan(benchmark::State& state) {
  const auto& path = kCold ? SweepCold() : SweepHot();
  const std::size_t distance = kSweepPlaces[state.range(0)];
  PlaceBlock(path, distance);
  TimeScan<kCold>(state, path, kWorstSize - distance + 8);
}
template <bool kCold>
void SweepDownwardScan(benchmark::State& state) {
  const auto& path = kCold ? SweepCold() : SweepHot();
  const std::size_t distance = kSweepPlaces[state.range(0)];
  PlaceBlock(path, distance);
  TimeDownwardScan<kCold>(state, path, kWorstSize, kWorstSize - distance + 8);
}

// The plain read of a sweep's file, whose pages its block's moves have written to, as the
// floor of its scans that must cross most of it.
template <bool kCold>
void SweepPlainRead(benchmark::State& state) {
  const auto& path = kCold ? SweepCold() : SweepHot();
  for (auto _ : state) {
    if constexpr (kCold) {
      state.PauseTiming();
      DropFromCache(path);
      state.ResumeTiming();
    }
    if (PlainRead(path) != kWorstSize) state.SkipWithError("short read");
  }
  if constexpr (kCold) DropFromCache(path);
}

void WorstHotScan(benchmark::State& state) {
  for (auto _ : state) {
    if (!ReadsBlockAt(WorstHot(), 16)) state.SkipWithError("the scan did not find the block");
  }
}

void WorstHotPlainRead(benchmark::State& state) {
  for (auto _ : state) {
    if (PlainRead(WorstHot()) != kWorstSize) state.SkipWithError("short read");
  }
}

void WorstHotFragmentedScan(benchmark::State& state) {
  for (auto _ : state) {
    if (!ReadsBlockAt(WorstHotFragmented(), 16)) state.SkipWithError("the scan missed the block");
  }
}

void WorstHotFragmentedPlainRead(benchmark::State& state) {
  for (auto _ : state) {
    if (PlainRead(WorstHotFragmented()) != kWorstSize) state.SkipWithError("short read");
  }
}

void WorstColdScan(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    DropFromCache(WorstCold());
    state.ResumeTiming();
    if (!ReadsBlockAt(WorstCold(), 16)) state.SkipWithError("the scan did not find the block");
  }
  DropFromCache(WorstCold());
}

void WorstColdPlainRead(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    DropFromCache(WorstCold());
    state.ResumeTiming();
    if (PlainRead(WorstCold()) != kWorstSize) state.SkipWithError("short read");
  }
  DropFromCache(WorstCold());
}

void RealReadFbBlock(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0)) * kMiB;
  for (auto _ : state) {
    if (!ReadsBlockAt(Real(size), RealMarker(size) + 8)) {
      state.SkipWithError("the read did not find the block");
    }
  }
}

// The workspace's read, which also fills the table that the grid shows.
void RealReadFb(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0)) * kMiB;
  kerbwise::FbWorkspace workspace;
  for (auto _ : state) {
    if (!workspace.ReadFb(Real(size)).ok()) state.SkipWithError("the read failed");
  }
}

// The floor: a program that knew where the record area lies would open the file, read the
// area in one call and close it.
void RealRecordAreaPread(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0)) * kMiB;
  const AlignedBuffer area(4 * kRealWords);
  for (auto _ : state) {
    const int descriptor = open(Real(size).c_str(), O_RDONLY);
    const ssize_t got =
        pread(descriptor, area.data, area.size, static_cast<off_t>(RealMarker(size) + 8));
    close(descriptor);
    if (got != static_cast<ssize_t>(area.size)) state.SkipWithError("short read");
    benchmark::DoNotOptimize(area.data);
  }
}

// The compare alone, over 256 MiB of words held in one buffer of the scan's chunk, which
// holds no marker.
void CompareOnly(benchmark::State& state) {
  const auto width = static_cast<kerbwise::CompareWidth>(state.range(0));
  const std::vector<std::uint32_t> words(kerbwise::ScanTuning::kDefaultChunkWords, 0xABABABABU);
  kerbwise::RunLanes lanes{};
  for (auto _ : state) {
    std::size_t left = 0;
    for (std::size_t chunk = 0; chunk < kWorstSize / (words.size() * 4); ++chunk) {
      left += kerbwise::NextRunWith(words.data(), 0, words.size(), 16, width, lanes);
    }
    benchmark::DoNotOptimize(left);
  }
}

constexpr int kRepetitions = 10;

BENCHMARK(WorstHotScan)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(WorstHotPlainRead)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(WorstHotFragmentedScan)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(WorstHotFragmentedPlainRead)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(WorstColdScan)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(WorstColdPlainRead)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(RealReadFbBlock)
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions);
BENCHMARK(RealReadFb)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(RealRecordAreaPread)
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions);
BENCHMARK(WorstHotDownwardScan)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(Bad64HotScan)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(Bad256HotScan)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(Bad64ColdScan)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(Bad256ColdScan)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(AllMarkerTailScan)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(AllMarkerTailDownwardScan)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
// The sweep's runs are shorter, each repetition at least a tenth of a second, as it has 52.
void SweepPlaces(benchmark::internal::Benchmark* sweep) {
  sweep->ArgName("place")->DenseRange(0, std::size(kSweepPlaces) - 1);
  sweep->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(0.1);
}
BENCHMARK(SweepScan<false>)->Name("SweepHotScan")->Apply(SweepPlaces);
BENCHMARK(SweepDownwardScan<false>)->Name("SweepHotDownwardScan")->Apply(SweepPlaces);
BENCHMARK(SweepScan<true>)->Name("SweepColdScan")->Apply(SweepPlaces);
BENCHMARK(SweepDownwardScan<true>)->Name("SweepColdDownwardScan")->Apply(SweepPlaces);
BENCHMARK(SweepPlainRead<false>)
    ->Name("SweepHotPlainRead")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);
BENCHMARK(SweepPlainRead<true>)
    ->Name("SweepColdPlainRead")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);
BENCHMARK(CompareOnly)
    ->ArgName("width")
    ->Arg(static_cast<int>(kerbwise::CompareWidth::Widest))
    ->Arg(static_cast<int>(kerbwise::CompareWidth::Bits256))
    ->Arg(static_cast<int>(kerbwise::CompareWidth::Baseline))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

// Prints as usual, aggregates only, and keeps each benchmark's median time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> aggregates;
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate) continue;
      aggregates.push_back(run);
      const std::string& args = run.run_name.args;
      const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
      if (!run.error_occurred && run.aggregate_name == "median") {
        medians_[name] = run.GetAdjustedRealTime();
      }
      if (!run.error_occurred && run.aggregate_name == "cv") {
        spreads_[name] = run.real_accumulated_time * 100;
      }
    }
    ConsoleReporter::ReportRuns(aggregates);
  }
  double Ratio(const std::string& over, const std::string& under) const {
    const auto top = medians_.find(over);
    const auto bottom = medians_.find(under);
    return top == medians_.end() || bottom == medians_.end() ? 0 : top->second / bottom->second;
  }
  // The ratio of the sweep's scan at `place` over the better of its two floors there: the
  // downward scan to the block, and the plain read of the whole file.
  double SweepRatio(const char* heat, int place, const std::string& plainRead) const {
    const std::string suffix = "/place:" + std::to_string(place);
    const std::string scan = std::string("Sweep") + heat + "Scan" + suffix;
    const std::string downward = std::string("Sweep") + heat + "DownwardScan" + suffix;
    return std::max(Ratio(scan, downward), Ratio(scan, plainRead));
  }
  // The spread of a benchmark's repetitions, their standard deviation over their mean, in
  // percent: a cold floor's tells how steady the disk was.
  double Spread(const std::string& name) const {
    const auto found = spreads_.find(name);
    return found == spreads_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, double> spreads_;
};

// A program's first scan, each in a fresh process, against a plain read of the same bytes in a
// fresh process too: the bench runs itself with --first-scan=PATH or --first-read=PATH, and
// the child times that one call, after its own start, and prints the nanoseconds. Each file of
// 8 MiB holds its block at one place. The plain read is one pread of the block's marker to the
// end, or of the scan's first read where that is more (a block 16 KiB from the end is found in
// the last 36 KiB, which the scan reads whatever lies there), into a buffer that it does not
// fill first. The bench binds its library calls at its start (-z now), so that neither child
// times the dynamic linker's first look-up of each call it makes.
constexpr std::size_t kFirstScanSize = 8 * kMiB;
constexpr std::size_t kFirstScanPlaces[] = {16 * kKiB, 64 * kKiB, 256 * kKiB, 512 * kKiB,
                                            kMiB,      2 * kMiB,  4 * kMiB};
constexpr int kFirstScanRuns = 9;

std::filesystem::path FirstScanFile(std::size_t distance) {
  const std::string name = "first-" + std::to_string(distance / kKiB) + ".3do";
  const auto path = Folder().Path() / name;
  if (!std::filesystem::exists(path)) {
    TrackObjectFile(name.c_str(), kFirstScanSize, kFirstScanSize - distance, 4);
  }
  return path;
}

std::chrono::nanoseconds::rep Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                              start)
      .count();
}

// The child: the time of its one scan or read, or -1 when it went wrong.
int FirstCall(const std::string& mode, const std::filesystem::path& path) {
  const std::size_t distance = std::stoul(path.stem().string().substr(6)) * kKiB;
  const auto start = std::chrono::steady_clock::now();
  bool ok = false;
  if (mode == "--first-scan") {
    ok = ReadsBlockAt(path, kFirstScanSize - distance + 8);
  } else {
    const std::size_t read =
        std::max<std::size_t>(distance, kerbwise::ScanTuning::kDefaultFirstReadWords * 4);
    const int descriptor = open(path.c_str(), O_RDONLY);
    const auto bytes = std::make_unique_for_overwrite<char[]>(read);
    ok = pread(descriptor, bytes.get(), read, static_cast<off_t>(kFirstScanSize - read)) ==
         static_cast<ssize_t>(read);
    close(descriptor);
    benchmark::DoNotOptimize(bytes.get());
  }
  const auto elapsed = Since(start);
  std::printf("%lld\n", ok ? static_cast<long long>(elapsed) : -1LL);
  return ok ? 0 : 1;
}

// The median of kFirstScanRuns children's times, each a fresh process running `mode`.
double MedianChildTime(const char* mode, const std::filesystem::path& path) {
  std::vector<double> times;
  for (int run = 0; run < kFirstScanRuns; ++run) {
    static const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command = self.string() + " " + mode + "=" + path.string();
    FILE* child = popen(command.c_str(), "r");
    long long nanoseconds = -1;
    if (child == nullptr || std::fscanf(child, "%lld", &nanoseconds) != 1) nanoseconds = -1;
    if (child != nullptr) pclose(child);
    if (nanoseconds < 0) return 0;
    times.push_back(static_cast<double>(nanoseconds));
  }
  std::nth_element(times.begin(), times.begin() + kFirstScanRuns / 2, times.end());
  return times[kFirstScanRuns / 2];
}

void PrintFirstScans() {
  double worst = 0;
  for (const std::size_t distance : kFirstScanPlaces) {
    const auto path = FirstScanFile(distance);
    const double scan = MedianChildTime("--first-scan", path);
    const double read = MedianChildTime("--first-read", path);
    const double ratio = read > 0 ? scan / read : 0;
    std::printf("first_scan %zu KiB from the end: %.1f us, plain read %.1f us: %.3f\n",
                distance / kKiB, scan / 1000, read / 1000, ratio);
    worst = std::max(worst, ratio);
  }
  std::printf("ratio sweep_first_scan %.3f\n", worst);
}

// The kernel's own count of this process's read and write calls and their bytes.
struct SystemIo {
  long long readCalls = 0, readBytes = 0, writeCalls = 0, writeBytes = 0;
};

// Reading the counts is itself one read call, which the next reading counts.
SystemIo ReadSystemIo(std::size_t& ownBytes) {
  char text[512] = {};
  const int descriptor = open("/proc/self/io", O_RDONLY);
  const ssize_t got = read(descriptor, text, sizeof text - 1);
  close(descriptor);
  ownBytes = got > 0 ? static_cast<std::size_t>(got) : 0;
  SystemIo io;
  std::sscanf(text, "rchar: %lld\nwchar: %lld\nsyscr: %lld\nsyscw: %lld", &io.readBytes,
              &io.writeBytes, &io.readCalls, &io.writeCalls);
  return io;
}

// The file-access calls of `operation` and the system's read and write calls under them.
template <typename Operation>
void PrintCalls(const char* name, kerbwise::testing::FaultyFileAccess& files, Operation operation) {
  files.Arm({});
  std::size_t ownBytes = 0;
  const SystemIo before = ReadSystemIo(ownBytes);
  const bool ok = operation();
  std::size_t ignored = 0;
  const SystemIo after = ReadSystemIo(ignored);
  std::map<std::string, int> counts;
  for (const auto kind : files.Calls()) ++counts[kerbwise::testing::CallName(kind)];
  std::printf("calls %s:", name);
  for (const auto& [kind, count] : counts) std::printf(" %s %d,", kind.c_str(), count);
  std::printf(" %zu in all%s; system read calls %lld (%lld bytes), write calls %lld (%lld bytes)\n",
              files.Calls().size(), ok ? "" : " (FAILED)", after.readCalls - before.readCalls - 1,
              after.readBytes - before.readBytes - static_cast<long long>(ownBytes),
              after.writeCalls - before.writeCalls, after.writeBytes - before.writeBytes);
}

void PrintCallCounts() {
  const auto path = Folder().Path() / "calls.3do";
  std::filesystem::copy_file(Real(kMiB), path, std::filesystem::copy_options::overwrite_existing);
  kerbwise::testing::FaultyFileAccess files;
  kerbwise::FbWorkspace workspace(files);
  PrintCalls("read_real_1m", files, [&] { return workspace.ReadFb(path).ok(); });
  workspace.Table().SetCell(2048, 5, "7");
  PrintCalls("write_real_1m", files, [&] { return workspace.WriteFb(path).ok(); });
  PrintCalls("export_2048_records", files, [&] {
    return kerbwise::ExportFb(files, Folder().Path() / "calls.fb", workspace.Table()).ok();
  });
}

void PrintWorstCaseHeap() {
  const std::size_t before = heapInUse.load();
  heapPeak = before;
  const bool found = ReadsBlockAt(WorstHot(), 16);
  std::printf("memory worst_case_read_peak_heap %zu bytes above the %zu in use before%s\n",
              heapPeak.load() - before, before, found ? "" : " (FAILED)");
}

}  // namespace

namespace {

void* Counted(void* memory) {
  if (memory == nullptr) throw std::bad_alloc();
  const std::size_t inUse = heapInUse += malloc_usable_size(memory);
  std::size_t peak = heapPeak.load();
  while (inUse > peak && !heapPeak.compare_exchange_weak(peak, inUse)) {
  }
  return memory;
}

void Uncounted(void* memory) {
  if (memory == nullptr) return;
  heapInUse -= malloc_usable_size(memory);
  std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  return Counted(std::aligned_alloc(align, (size + align - 1) / align * align));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}
void operator delete(void* memory) noexcept { Uncounted(memory); }
void operator delete[](void* memory) noexcept { Uncounted(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { Uncounted(memory); }
void operator delete[](void* memory, std::size_t /*size*/) noexcept { Uncounted(memory); }
void operator delete(void* memory, std::align_val_t /*alignment*/) noexcept { Uncounted(memory); }
void operator delete[](void* memory, std::align_val_t /*alignment*/) noexcept { Uncounted(memory); }
void operator delete(void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  Uncounted(memory);
}
void operator delete[](void* memory, std::size_t /*size*/,
                       std::align_val_t /*alignment*/) noexcept {
  Uncounted(memory);
}

int main(int argc, char** argv) {
  // The repetitions of all benchmarks run in a random order, so that a change in the machine's
  // load weighs on a read and its floor alike; a flag on the command line overrides this.
  if (argc == 2) {
    const std::string child = argv[1];
    const auto equals = child.find('=');
    if (child.starts_with("--first-"))
      return FirstCall(child.substr(0, equals), child.substr(equals + 1));
  }
  std::vector<char*> arguments(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave.data());
  const std::string narrow = "--compare_width=256";
  const auto named = std::find(arguments.begin(), arguments.end(), narrow);
  if (named != arguments.end()) {
    compareWidth = kerbwise::CompareWidth::Bits256;
    arguments.erase(named);
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  std::printf("compare %s\n", compareWidth == kerbwise::CompareWidth::Bits256
                                  ? "at most 256 bits"
                                  : "at the widest vectors of the processor");
  // Made before timing starts.
  WorstHot();
  WorstCold();
  Bad64Hot();
  Bad256Hot();
  Bad64Cold();
  Bad256Cold();
  SweepHot();
  SweepCold();
  AllMarkerTail();
  Real(kMiB);
  Real(100 * kMiB);
  WorstHotFragmented();
  for (const std::size_t distance : kFirstScanPlaces) FirstScanFile(distance);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintCallCounts();
  PrintWorstCaseHeap();
  PrintFirstScans();
  std::printf("ratio worst_hot %.3f\n", reporter.Ratio("WorstHotScan", "WorstHotPlainRead"));
  std::printf("ratio worst_hot_fragmented %.3f\n",
              reporter.Ratio("WorstHotFragmentedScan", "WorstHotFragmentedPlainRead"));
  std::printf("ratio worst_cold %.3f\n", reporter.Ratio("WorstColdScan", "WorstColdPlainRead"));
  for (const char* floor : {"WorstColdPlainRead", "SweepColdPlainRead"}) {
    std::printf("spread %s %.1f %%\n", floor, reporter.Spread(floor));
  }
  std::printf("ratio real_1m %.3f\n", reporter.Ratio("RealReadFbBlock/1", "RealRecordAreaPread/1"));
  std::printf("ratio real_100m %.3f\n",
              reporter.Ratio("RealReadFbBlock/100", "RealRecordAreaPread/100"));
  std::printf("ratio bad64_hot %.3f\n", reporter.Ratio("Bad64HotScan", "WorstHotPlainRead"));
  std::printf("ratio bad256_hot %.3f\n", reporter.Ratio("Bad256HotScan", "WorstHotPlainRead"));
  std::printf("ratio bad64_cold %.3f\n", reporter.Ratio("Bad64ColdScan", "WorstColdPlainRead"));
  std::printf("ratio bad256_cold %.3f\n", reporter.Ratio("Bad256ColdScan", "WorstColdPlainRead"));
  std::printf("ratio all16_tail %.3f\n",
              reporter.Ratio("AllMarkerTailScan", "AllMarkerTailDownwardScan"));
  std::printf("ratio worst_hot_downward %.3f\n",
              reporter.Ratio("WorstHotScan", "WorstHotDownwardScan"));
  for (const auto& [heat, plainRead] :
       {std::pair<const char*, const char*>{"Hot", "SweepHotPlainRead"},
        {"Cold", "SweepColdPlainRead"}}) {
    double worst = 0;
    for (int place = 0; place < static_cast<int>(std::size(kSweepPlaces)); ++place) {
      const double ratio = reporter.SweepRatio(heat, place, plainRead);
      std::printf("sweep %s %zu KiB from the end: %.3f\n", heat, kSweepPlaces[place] / kKiB, ratio);
      worst = std::max(worst, ratio);
    }
    std::printf("ratio sweep_worst_%s %.3f\n", heat[0] == 'H' ? "hot" : "cold", worst);
  }
  benchmark::Shutdown();
  return 0;
}
