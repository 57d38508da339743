// Real files and a real kill: a child process writes the FB block again and again until it is
// killed with SIGKILL at a random moment, which may fall inside a write, inside the read that
// starts it, or between them. The read that follows each kill finds one whole generation of
// values, never a mixture, and leaves no journal.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>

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
constexpr int kLongestWaitMicroseconds = 20000;

// Reads the file as the window does, then writes generation after generation into its FB
// block, each with every value one metre more than the last, until killed.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& path) {
  FbWorkspace workspace;
  if (!workspace.ReadFb(path).ok()) _exit(2);
  FbBlock stored = ReadFbBlock(SystemFileAccess(), path).value();
  for (;;) {
    const std::int32_t next = UnitsFromMetres(MetresFromUnits(stored.words[0]) + 1).value();
    std::vector<std::int32_t> words(stored.words.size(), next);
    if (!WriteFbBlock(SystemFileAccess(), path, stored, words).ok()) _exit(3);
    stored.words = std::move(words);
  }
}

TEST(KilledWrite, TheNextReadFindsOneWholeGenerationAndNoJournal) {
  const TempDir dir;
  const auto path = dir.Write(
      "track.3do",
      TrackObjectFile().Fill(12).FbBlock(std::vector<std::int32_t>(kRecords * 4, 0)).bytes);
  const auto size = std::filesystem::file_size(path);
  std::mt19937 random(12);
  std::uniform_int_distribution<int> wait(0, kLongestWaitMicroseconds);
  int generation = 0;
  int journalsFound = 0;
  int completed = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) WriteUntilKilled(path);
    usleep(static_cast<useconds_t>(wait(random)));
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
  EXPECT_GT(generation, 0);
}

}  // namespace
}  // namespace kerbwise
