// The FB block read against its floors, in the same run: the worst case (a 256 MiB file whose
// only block lies at its start, so the scan crosses all of it) against a plain sequential
// read of the file, with the file in memory and with its pages dropped before each run; and
// the shape of a real track object file (2048 records ending 64 bytes before the end of a
// 1 MiB and a 100 MiB file) against one pread of exactly its record area. Then the calls that
// a read, a write and an export make, the heap that the worst case needs, and every ratio of
// medians on a line of its own: `ratio NAME VALUE`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "common/word.h"
#include "support/faulty_file_access.h"
#include "support/temp_dir.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/marker_search.h"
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
std::filesystem::path TrackObjectFile(const char* name, std::size_t size, std::size_t marker,
                                      std::int32_t words) {
  const auto path = Folder().Path() / name;
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::uint8_t> piece(kMiB);
  for (std::size_t at = 0; at < size; at += piece.size()) {
    std::fill(piece.begin(), piece.end(), 0xAB);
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
const std::filesystem::path& Real(std::size_t size) {
  static std::map<std::size_t, std::filesystem::path> paths;
  auto& path = paths[size];
  if (path.empty()) {
    path = TrackObjectFile(("real-" + std::to_string(size) + ".3do").c_str(), size,
                           RealMarker(size), kRealWords);
  }
  return path;
}

void DropFromCache(const std::filesystem::path& path) {
  const int descriptor = open(path.c_str(), O_RDONLY);
  fdatasync(descriptor);
  posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
  close(descriptor);
}

// The read as the program makes it; the block must be where the file was made with it.
bool ReadsBlockAt(const std::filesystem::path& path, std::uint64_t dataPos) {
  const auto block = kerbwise::ReadFbBlock(kerbwise::SystemFileAccess(), path);
  benchmark::DoNotOptimize(block);
  return block.ok() && block.value().place.FbDataPos == dataPos;
}

// A buffer of `bytes` aligned to a cache line, as the scan's is: the system copies into such
// a buffer faster, so the floors below are the fastest plain reads.
struct AlignedBuffer {
  explicit AlignedBuffer(std::size_t bytes)
      : data(static_cast<char*>(::operator new (bytes, std::align_val_t{64}))), size(bytes) {}
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;
  ~AlignedBuffer() { ::operator delete (data, std::align_val_t{64}); }
  char* data;
  std::size_t size;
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

void WorstColdScan(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    DropFromCache(WorstCold());
    state.ResumeTiming();
    if (!ReadsBlockAt(WorstCold(), 16)) state.SkipWithError("the scan did not find the block");
  }
}

void WorstColdPlainRead(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    DropFromCache(WorstCold());
    state.ResumeTiming();
    if (PlainRead(WorstCold()) != kWorstSize) state.SkipWithError("short read");
  }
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
  const std::vector<std::uint32_t> words(kerbwise::FbScanOptions::kDefaultChunkWords, 0xABABABABU);
  for (auto _ : state) {
    std::size_t left = 0;
    for (std::size_t chunk = 0; chunk < kWorstSize / (words.size() * 4); ++chunk) {
      left += kerbwise::NextRunWith(words.data(), 0, words.size(), 16, width);
    }
    benchmark::DoNotOptimize(left);
  }
}

constexpr int kRepetitions = 10;

BENCHMARK(WorstHotScan)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(WorstHotPlainRead)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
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
      if (!run.error_occurred && run.aggregate_name == "median") {
        const std::string& args = run.run_name.args;
        medians_[run.run_name.function_name + (args.empty() ? "" : "/" + args)] =
            run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(aggregates);
  }
  double Ratio(const std::string& over, const std::string& under) const {
    const auto top = medians_.find(over);
    const auto bottom = medians_.find(under);
    return top == medians_.end() || bottom == medians_.end() ? 0 : top->second / bottom->second;
  }

 private:
  std::map<std::string, double> medians_;
};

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
  std::vector<char*> arguments(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave.data());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  // Made before timing starts.
  WorstHot();
  WorstCold();
  Real(kMiB);
  Real(100 * kMiB);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintCallCounts();
  PrintWorstCaseHeap();
  std::printf("ratio worst_hot %.3f\n", reporter.Ratio("WorstHotScan", "WorstHotPlainRead"));
  std::printf("ratio worst_cold %.3f\n", reporter.Ratio("WorstColdScan", "WorstColdPlainRead"));
  std::printf("ratio real_1m %.3f\n", reporter.Ratio("RealReadFbBlock/1", "RealRecordAreaPread/1"));
  std::printf("ratio real_100m %.3f\n",
              reporter.Ratio("RealReadFbBlock/100", "RealRecordAreaPread/100"));
  benchmark::Shutdown();
  return 0;
}
