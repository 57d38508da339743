// The write of the largest FB block, 2048 records, into a track object file in the temporary
// folder, as the write button does it: every value read from its cell, the block checked, the
// journal written and flushed, its folder flushed, the record area written and flushed, the
// journal removed. Beside it, one positioned write of the same record area and one flush,
// which is what the write costs without its checks and its journal.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/word.h"
#include "filesystem/file_access.h"
#include "workspace/fb_workspace.h"

namespace {

constexpr int kRecords = 2048;

const std::filesystem::path& TrackObjectFile() {
  static const std::filesystem::path path = [] {
    auto file = std::filesystem::temp_directory_path() / "kerbwise-bench-write.3do";
    std::vector<std::uint8_t> bytes(16 + std::size_t{kRecords} * 16 + 64, 0xAB);
    const std::int32_t head[] = {0x33444F34, 7, 16, kRecords * 4};  // "4OD3", a word, the block
    for (std::size_t i = 0; i < std::size(head); ++i) kerbwise::WriteWord(&bytes[4 * i], head[i]);
    std::filesystem::remove(file);
    const auto out = kerbwise::SystemFileAccess().Open(file, kerbwise::OpenMode::CreateNew);
    if (!out.ok() || !kerbwise::WriteExactly(*out.value(), 0, bytes).ok() ||
        !out.value()->Close().ok()) {
      return std::filesystem::path{};
    }
    return file;
  }();
  return path;
}

// Every value of the table becomes `metres`.
void SetEveryValue(kerbwise::FbTable& table, int metres) {
  const std::string text = std::to_string(metres);
  for (int row = 1; row <= kRecords; ++row) {
    for (int column = kerbwise::kFirstValueColumn; column < kerbwise::kFbColumnCount; ++column) {
      table.SetCell(row, column, text);
    }
  }
}

void WriteFbOf2048Records(benchmark::State& state) {
  kerbwise::FbWorkspace workspace;
  if (TrackObjectFile().empty() || !workspace.ReadFb(TrackObjectFile()).ok()) {
    state.SkipWithError("cannot read the benchmark file");
    return;
  }
  int metres = 0;
  for (auto _ : state) {
    // Each write changes every value, so that every byte of the record area is written anew.
    state.PauseTiming();
    SetEveryValue(workspace.Table(), ++metres % 2);
    state.ResumeTiming();
    if (!workspace.WriteFb(TrackObjectFile()).ok()) {
      state.SkipWithError("the write failed");
      return;
    }
  }
}

void PlainWriteAndFlush(benchmark::State& state) {
  if (TrackObjectFile().empty()) {
    state.SkipWithError("cannot open the benchmark file");
    return;
  }
  const auto opened =
      kerbwise::SystemFileAccess().Open(TrackObjectFile(), kerbwise::OpenMode::ReadWrite);
  if (!opened.ok()) {
    state.SkipWithError("cannot open the benchmark file");
    return;
  }
  kerbwise::OpenFile& file = *opened.value();
  std::vector<std::uint8_t> area(std::size_t{kRecords} * 16);
  std::uint8_t fill = 0;
  for (auto _ : state) {
    std::fill(area.begin(), area.end(), ++fill);
    if (!kerbwise::WriteExactly(file, 16, area).ok() || !file.Flush().ok()) {
      state.SkipWithError("the write failed");
      return;
    }
  }
}

// Real time: a flush waits for the disk, which takes no processor time. Medians of repetitions,
// which a busy moment of a shared machine moves less than a mean.
BENCHMARK(WriteFbOf2048Records)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->DisplayAggregatesOnly();
BENCHMARK(PlainWriteAndFlush)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->DisplayAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove(TrackObjectFile());
  benchmark::Shutdown();
  return 0;
}
