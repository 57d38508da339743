// The whole run of kerbwise-cli, process start to exit, on a track object file of 2048 records
// (the largest FB block): `show` and `export` to standard output, read to its end through a
// pipe, against `cat` of a file holding the same bytes, run in turn; the counter "ratio" is
// the program's time over cat's. The start alone (--version) and the export into a file, with
// the flushes of its safe save, are shown beside them. Last, the memory that `write` takes to
// read a table from standard input: the table and blank lines within the bound of its size,
// past it, and an endless input.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/word.h"

extern char** environ;

namespace {

constexpr int kRecords = 2048;
const std::filesystem::path kFolder =
    std::filesystem::temp_directory_path() / ("kerbwise-bench-cli-" + std::to_string(getpid()));

// Starts the program with the arguments and the file actions, which it then destroys; gives
// posix_spawn's answer.
int Spawn(const std::vector<std::string>& arguments, posix_spawn_file_actions_t& actions,
          pid_t& child) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned;
}

// Runs the program with the arguments, its standard output read to the end through a pipe;
// gives what it printed, or nothing when it did not exit with 0.
std::optional<std::string> Run(const std::vector<std::string>& arguments) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t child = 0;
  const int spawned = Spawn(arguments, actions, child);
  close(out[1]);
  std::string text;
  char buffer[65536];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return text;
}

std::string ObjectFile() {
  const auto path = kFolder / "track.3do";
  std::vector<std::uint8_t> bytes(16 + std::size_t{kRecords} * 16 + 64, 0xAB);
  const std::int32_t head[] = {0x33444F34, 7, 16, kRecords * 4};  // "4OD3", a word, the block
  for (std::size_t i = 0; i < std::size(head); ++i) kerbwise::WriteWord(&bytes[4 * i], head[i]);
  for (int k = 0; k < kRecords * 4; ++k) kerbwise::WriteWord(&bytes[16 + 4 * k], k * 19685 + 7);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// A file holding what the arguments print, for cat.
std::string SavedOutput(const std::vector<std::string>& arguments, const std::string& name) {
  const auto path = kFolder / name;
  const auto text = Run(arguments);
  if (!text) return {};
  std::ofstream(path, std::ios::binary)
      .write(text->data(), static_cast<std::streamsize>(text->size()));
  return path.string();
}

void RunOf(benchmark::State& state, const std::vector<std::string>& arguments) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto text = Run(arguments);
    if (!text) {
      state.SkipWithError("the program failed");
      return;
    }
    bytes += text->size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// The program and cat of a file holding what it prints, in turn, one of each per iteration, so
// that a change in the machine's load weighs on both alike. Each run's output must be the
// other's; the counters give each one's time per run, by the clock, and their ratio.
void AgainstCat(benchmark::State& state, const std::vector<std::string>& arguments,
                const std::string& saved) {
  if (saved.empty()) {
    state.SkipWithError("the program's output for cat could not be made");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration program{};
  Clock::duration cat{};
  for (auto _ : state) {
    const auto start = Clock::now();
    const auto text = Run(arguments);
    const auto between = Clock::now();
    const auto catText = Run({"/bin/cat", saved});
    cat += Clock::now() - between;
    program += between - start;
    if (!text || !catText || *text != *catText) {
      state.SkipWithError("the program failed, or printed other bytes than cat");
      return;
    }
  }
  const auto milliseconds = [&](Clock::duration time) {
    return std::chrono::duration<double, std::milli>(time).count() /
           static_cast<double>(state.iterations());
  };
  state.counters["program_ms"] = milliseconds(program);
  state.counters["cat_ms"] = milliseconds(cat);
  state.counters["ratio"] = std::chrono::duration<double>(program) / cat;
}

// Runs the program with the arguments, its standard input from the file `input`, its output and
// messages into /dev/null; gives its exit status (-1 when it did not exit by itself) and the
// most memory it held at once, in KiB.
std::pair<int, long> RunOn(const std::vector<std::string>& arguments, const std::string& input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = Spawn(arguments, actions, child);
  int status = 0;
  rusage usage{};
  if (spawned != 0 || wait4(child, &status, 0, &usage) != child) return {-1, 0};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

// A file of the table that `show` printed, then `blank` bytes of empty lines.
std::string TableAndBlankLines(const std::string& shown, std::size_t blank,
                               const std::string& name) {
  const auto path = kFolder / name;
  std::ifstream table(shown, std::ios::binary);
  std::ofstream out(path, std::ios::binary);
  out << table.rdbuf();
  const std::string lines(std::size_t{1} << 20, '\n');
  for (std::size_t at = 0; at < blank; at += lines.size()) {
    out.write(lines.data(), static_cast<std::streamsize>(std::min(lines.size(), blank - at)));
  }
  return path.string();
}

// The memory of a run of `write --dry-run` that reads its table from `input`, which must end
// with `status`: the most the run held at once, and that over the size of the input it had to
// take in, the whole input or the bound of 16 MiB, past which it refuses the table.
void TableMemory(benchmark::State& state, const std::vector<std::string>& arguments,
                 const std::string& input, int status) {
  constexpr double kBoundMiB = 16;
  const double inputMiB =
      std::filesystem::is_regular_file(input)
          ? std::min(static_cast<double>(std::filesystem::file_size(input)) / (1 << 20), kBoundMiB)
          : kBoundMiB;
  long peak = 0;
  for (auto _ : state) {
    const auto [exited, peakKiB] = RunOn(arguments, input);
    if (exited != status) {
      state.SkipWithError("the write did not end as it should");
      return;
    }
    peak = std::max(peak, peakKiB);
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
  state.counters["input_MiB"] = inputMiB;
  state.counters["peak_over_input"] = static_cast<double>(peak) / 1024 / inputMiB;
}

// Process start to exit, by the clock: the child's time is not the parent's CPU time.
void Measure(benchmark::internal::Benchmark* benchmark) {
  benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::create_directories(kFolder);
  const std::string object = ObjectFile();
  const std::string program = KERBWISE_CLI_PROGRAM;
  const std::vector<std::string> show{program, "show", object};
  const std::vector<std::string> exportOut{program, "export", object, "-"};
  const std::string shown = SavedOutput(show, "shown.tsv");
  const std::string exported = SavedOutput(exportOut, "exported.fb");
  const std::string into = (kFolder / "out.fb").string();

  // The program's start and exit alone, with nothing read.
  Measure(benchmark::RegisterBenchmark("version", RunOf,
                                       std::vector<std::string>{program, "--version"}));
  Measure(benchmark::RegisterBenchmark("show_against_cat", AgainstCat, show, shown));
  Measure(
      benchmark::RegisterBenchmark("export_stdout_against_cat", AgainstCat, exportOut, exported));
  Measure(benchmark::RegisterBenchmark("export_file", RunOf,
                                       std::vector<std::string>{program, "export", object, into}));
  const std::vector<std::string> write{program, "write", object, "-", "--dry-run"};
  const std::size_t mebibyte = std::size_t{1} << 20;
  Measure(benchmark::RegisterBenchmark("write_table_and_15MiB_of_blank_lines", TableMemory, write,
                                       TableAndBlankLines(shown, 15 * mebibyte, "blank15.tsv"), 0));
  Measure(benchmark::RegisterBenchmark("write_table_and_100MiB_of_blank_lines", TableMemory, write,
                                       TableAndBlankLines(shown, 100 * mebibyte, "blank100.tsv"),
                                       1));
  Measure(benchmark::RegisterBenchmark("write_endless_input", TableMemory, write,
                                       std::string("/dev/zero"), 1));
  benchmark::Initialize(&argc, argv);
  benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);  // no colours
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove_all(kFolder);
  return 0;
}
