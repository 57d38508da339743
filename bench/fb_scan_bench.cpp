// The FB block scan against a plain sequential read of the same 256 MiB track object file,
// whose only word equal to the marker is near its start, so the scan crosses the whole file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/word.h"
#include "trackfiles/fb_block.h"

namespace {

constexpr std::size_t kFileSize = std::size_t{256} << 20;
constexpr std::size_t kReadChunk = std::size_t{1} << 20;

const std::filesystem::path& LargeTrackObjectFile() {
  static const std::filesystem::path path = [] {
    auto file = std::filesystem::temp_directory_path() / "kerbwise-bench-256mib.3do";
    std::vector<std::uint8_t> chunk(kReadChunk, 0xAB);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (std::size_t written = 0; written < kFileSize; written += chunk.size()) {
      std::fill(chunk.begin(), chunk.end(), 0xAB);
      if (written == 0) {
        const std::int32_t head[] = {0x33444F34, 7, 16, 4, 1, 2, 3, 4};  // "4OD3", a block
        for (std::size_t i = 0; i < std::size(head); ++i)
          kerbwise::WriteWord(&chunk[4 * i], head[i]);
      }
      out.write(reinterpret_cast<const char*>(chunk.data()),
                static_cast<std::streamsize>(chunk.size()));
    }
    return file;
  }();
  return path;
}

void FindFbBlockScan(benchmark::State& state) {
  auto& files = kerbwise::SystemFileAccess();
  for (auto _ : state) {
    std::unique_ptr<kerbwise::OpenFile> file;
    if (files.Open(LargeTrackObjectFile(), kerbwise::OpenMode::Read, file)) {
      state.SkipWithError("cannot open the benchmark file");
      return;
    }
    kerbwise::FbScan found;
    if (kerbwise::FindFbBlock(*file, kFileSize, found) || !found.place ||
        found.place->FbDataPos != 16) {
      state.SkipWithError("the scan did not find the block");
      return;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void PlainSequentialRead(benchmark::State& state) {
  std::vector<char> buffer(kReadChunk);
  for (auto _ : state) {
    const int descriptor = open(LargeTrackObjectFile().c_str(), O_RDONLY);
    std::size_t total = 0;
    for (ssize_t got; (got = read(descriptor, buffer.data(), buffer.size())) > 0;) {
      total += static_cast<std::size_t>(got);
    }
    close(descriptor);
    if (total != kFileSize) {
      state.SkipWithError("short read of the benchmark file");
      return;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

// Repeated, so that the ratio is taken of medians, which a busy moment of the machine moves
// less than a mean.
BENCHMARK(FindFbBlockScan)->Unit(benchmark::kMillisecond)->Repetitions(10)->DisplayAggregatesOnly();
BENCHMARK(PlainSequentialRead)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->DisplayAggregatesOnly();

// Prints as usual and keeps each benchmark's median time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!run.error_occurred && run.aggregate_name == "median") {
        seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }
  const std::map<std::string, double>& Seconds() const { return seconds_; }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  LargeTrackObjectFile();  // made before timing starts
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& seconds = reporter.Seconds();
  const auto scan = seconds.find("FindFbBlockScan");
  const auto plain = seconds.find("PlainSequentialRead");
  if (scan != seconds.end() && plain != seconds.end()) {
    std::printf("median scan time %.2f ms, median plain read time %.2f ms, ratio %.3f\n",
                scan->second, plain->second, scan->second / plain->second);
  }
  std::filesystem::remove(LargeTrackObjectFile());
  benchmark::Shutdown();
  return 0;
}
