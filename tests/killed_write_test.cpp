// Real files and a real kill: a child process writes the FB block again and again until it is
// killed with SIGKILL at a random moment, which may fall inside a write, inside the read that
// starts it, or between them. The read that follows each kill finds one whole generation of
// values, never a mixture, and leaves no journal.
//
// How long a write takes depends on the disk (each one syncs the file and its journal), so the
// first round waits for the first whole generation and the later kills fall anywhere within
// twice that time: before the first write ends in about half of the rounds, after it in the rest.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "support/byte_image.h"
#include "support/temp_dir.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/file_unit.h"
#include "trackfiles/write_journal.h"
#include "workspace/fb_workspace.h"

namespace kerbwise {
namespace {

using testing::TempDir;
using testing::TrackObjectFile;

// The largest block, so that one write of its record area spans several pages.
constexpr int kRecords = 2048;
constexpr int kRounds = 200;
constexpr int kShortestWindowMicroseconds = 20000;
constexpr int kFirstGenerationTimeoutMilliseconds = 120000;

// Reads the file as the window does, then writes generation after generation into its FB
// block, each with every value one metre more than the last, until killed. Writes one byte to
// `done` once the first generation is whole.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& path, int done) {
  FbWorkspace workspace;
  if (!workspace.ReadFb(path).ok()) _exit(2);
  FbBlock stored = ReadFbBlock(SystemFileAccess(), path).value();
  for (;;) {
    const std::int32_t next = UnitsFromMetres(MetresFromUnits(stored.words[0]) + 1).value();
    std::vector<std::int32_t> words(stored.words.size(), next);
    if (!WriteFbBlock(SystemFileAccess(), path, stored, words).ok()) _exit(3);
    stored.words = std::move(words);
    if (done >= 0) {
      if (write(done, "1", 1) != 1) _exit(4);
      close(done);
      done = -1;
    }
  }
}

// Waits until the child has written one byte to `done`; false on a timeout or a closed pipe.
bool WaitForFirstGeneration(int done) {
  pollfd ready{done, POLLIN, 0};
  char byte = 0;
  return poll(&ready, 1, kFirstGenerationTimeoutMilliseconds) == 1 && read(done, &byte, 1) == 1;
}

TEST(KilledWrite, TheNextReadFindsOneWholeGenerationAndNoJournal) {
  const TempDir dir;
  const auto path = dir.Write(
      "track.3do",
      TrackObjectFile().Fill(12).FbBlock(std::vector<std::int32_t>(kRecords * 4, 0)).bytes);
  const auto size = std::filesystem::file_size(path);
  std::mt19937 random(12);
  std::uniform_int_distribution<int> wait;
  int generation = 0;
  int journalsFound = 0;
  int completed = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Only the first round hears of the first generation; a later child has no pipe to write to.
    int done[2] = {-1, -1};
    if (round == 0) {
      ASSERT_EQ(pipe(done), 0);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (done[0] >= 0) close(done[0]);
      WriteUntilKilled(path, done[1]);
    }
    if (round == 0) {
      close(done[1]);
      const bool whole = WaitForFirstGeneration(done[0]);
      close(done[0]);
      const auto firstGeneration = std::chrono::duration_cast<std::chrono::microseconds>(
          std::chrono::steady_clock::now() - start);
      if (!whole) kill(child, SIGKILL);
      ASSERT_TRUE(whole) << "the writer ended, or wrote no whole generation within "
                         << kFirstGenerationTimeoutMilliseconds << " ms";
      const int window =
          std::max(kShortestWindowMicroseconds, 2 * static_cast<int>(firstGeneration.count()));
      wait = std::uniform_int_distribution<int>(0, window);
      std::cout << "[ figures  ] the first generation took " << firstGeneration.count()
                << " µs; kills within " << window << " µs of the start\n";
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

    journalsFound += std::filesystem::exists(WriteJournalPath(path));
    FbWorkspace reader;
    const auto read = reader.ReadFb(path);
    ASSERT_TRUE(read.ok()) << static_cast<int>(read.failure().kind);
    completed += read.value().completedInterruptedWrite;
    const auto block = ReadFbBlock(SystemFileAccess(), path);
    ASSERT_TRUE(block.ok());
    const auto& words = block.value().words;
    ASSERT_TRUE(std::all_of(words.begin(), words.end(), [&](auto w) { return w == words[0]; }))
        << "a mixture of generations";
    // A write is finished or undone, so the generations never go back.
    EXPECT_GE(MetresFromUnits(words[0]), generation);
    generation = MetresFromUnits(words[0]);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.3do"});
  }
  std::cout << "[ figures  ] " << kRounds << " kills: " << generation
            << " generations written, a journal found after " << journalsFound
            << " kills, a write completed by the read after " << completed << "\n";
  // Kills within a write are what this test is for.
  EXPECT_GT(journalsFound, 0);
}

}  // namespace
}  // namespace kerbwise
