// Several kerbwise-cli at once on one file, as scripts run them (xargs -P, two terminals), and
// other programs' locks on it: every command that says it wrote has its values in the file,
// any other was refused with words that say why, and nothing outside the record area changes.
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "cli/run_program.h"
#include "support/byte_image.h"
#include "support/held_lock.h"
#include "support/temp_dir.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/file_unit.h"
#include "workspace/failure_message.h"

namespace kerbwise {
namespace {

using testing::ProgramRun;
using testing::ReadBytes;
using testing::TempDir;

using Bytes = std::vector<std::uint8_t>;

// Twelve bytes before the block and twelve after it, which no write may touch.
const Bytes kOriginal =
    testing::TrackObjectFile().Fill(12).FbBlock(testing::SampleRecordWords(3)).Fill(12).bytes;
constexpr std::size_t kAreaStart = 4 + 12 + 8;
constexpr std::size_t kAreaEnd = kAreaStart + 12 * 4;

Bytes OutsideTheArea(Bytes bytes) {
  bytes.erase(bytes.begin() + kAreaStart, bytes.begin() + kAreaEnd);
  return bytes;
}

ProgramRun RunCli(const TempDir& dir, const std::vector<std::string>& arguments,
                  const std::string& in = {}) {
  return testing::RunProgram(KERBWISE_CLI_PROGRAM, arguments, dir.Path().string(), in);
}

// The word stored for a value of the record area, by record from 0 and word in file order.
std::int32_t StoredWord(const std::filesystem::path& path, int record, int word) {
  const auto block = ReadFbBlock(SystemFileAccess(), path);
  EXPECT_TRUE(block.ok());
  return block.ok() ? block.value().words[static_cast<std::size_t>(record * 4 + word)] : 0;
}

// What a command that did not write must have said: that another program was using the file.
void ExpectRefusedAsInUse(const ProgramRun& run) {
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("another program is using it"), std::string::npos) << run.err;
}

// Two commands that change different cells of one file at the same moment, round after round.
// A later command waits for the earlier one and writes on what it wrote.
TEST(ConcurrentWrites, TwoCommandsAtOnceBothLandOrOneIsRefused) {
  const TempDir dir;
  const auto path = dir.Write("t.3do", kOriginal);
  int bothLanded = 0;
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    testing::WriteBytes(path, kOriginal);
    const std::string first = std::to_string(100 + round);
    const std::string second = std::to_string(200 + round);
    ProgramRun a;
    ProgramRun b;
    // A set of one value beside a write of a whole table whose other values change; the table
    // holds the value that the set changes as it was, which the write puts back when it comes
    // second.
    std::string table = "Rec#\tForward1\tBack1\tForward2\tBack2\n";
    for (int record = 1; record <= 3; ++record) {
      table += std::to_string(record) + "\t" + second + "\t" + second + "\t" + second + "\t" +
               (record == 1 ? "-41" : second) + "\n";
    }
    const bool wholeTable = round % 2 == 1;
    std::thread one([&] { a = RunCli(dir, {"set", "t.3do", "1", "Back2", first}); });
    std::thread two([&] {
      b = wholeTable ? RunCli(dir, {"write", "t.3do", "-"}, table)
                     : RunCli(dir, {"set", "t.3do", "2", "Forward1", second});
    });
    one.join();
    two.join();
    SCOPED_TRACE("round " + std::to_string(round));
    const Bytes after = ReadBytes(path);
    EXPECT_EQ(OutsideTheArea(after), OutsideTheArea(kOriginal));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"t.3do"});
    const std::int32_t firstWord = *UnitsFromMetres(std::stod(first));
    const std::int32_t secondWord = *UnitsFromMetres(std::stod(second));
    if (a.status == 0) {
      const std::int32_t stored = StoredWord(path, 0, 3);
      if (!wholeTable || stored != -41 * 19685) {
        EXPECT_EQ(stored, firstWord) << a.err;
      }
    } else {
      ExpectRefusedAsInUse(a);
    }
    if (b.status == 0) {
      EXPECT_EQ(StoredWord(path, 1, 0), secondWord) << b.err;
      if (wholeTable) {
        EXPECT_EQ(StoredWord(path, 2, 3), secondWord) << b.err;
      }
    } else {
      ExpectRefusedAsInUse(b);
    }
    bothLanded += a.status == 0 && b.status == 0;
  }
  // Each takes a few milliseconds, well inside the wait.
  EXPECT_EQ(bothLanded, kRounds);
}

struct LockCase {
  const char* name;
  testing::LockKind kind;
  bool exclusive;
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class OtherProgramsLock : public ::testing::TestWithParam<LockCase> {};

// Another program's lock: kerbwise-cli waits for it, then is refused, and writes nothing; a read
// is refused only while the other writes.
TEST_P(OtherProgramsLock, RefusesTheWriteAndWritesNothing) {
  const TempDir dir;
  const auto path = dir.Write("t.3do", kOriginal);
  testing::HeldLock held(path, GetParam().kind, GetParam().exclusive);
  const ProgramRun set = RunCli(dir, {"set", "t.3do", "1", "Forward1", "5"});
  const ProgramRun show = RunCli(dir, {"show", "t.3do"});
  held.Release();
  ExpectRefusedAsInUse(set);
  EXPECT_NE(set.err.find("\"t.3do\""), std::string::npos) << set.err;
  EXPECT_EQ(ReadBytes(path), kOriginal);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"t.3do"});
  if (GetParam().exclusive) {
    ExpectRefusedAsInUse(show);
  } else {
    EXPECT_EQ(show.status, 0) << show.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locks, OtherProgramsLock,
    ::testing::Values(LockCase{"OpenFileDescription", testing::LockKind::OpenFileDescription, true},
                      LockCase{"Record", testing::LockKind::Record, true},
                      LockCase{"WholeFile", testing::LockKind::WholeFile, true},
                      LockCase{"WholeFileForReading", testing::LockKind::WholeFile, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Where no journal can be made, the write goes on and says on standard error, in one line,
// that it was not protected and why: here a folder that the user may not write into, though
// the file in it may be written. Root may write anywhere, so root runs the command as nobody.
TEST(ConcurrentWrites, AWriteWithoutAJournalSaysSo) {
  using std::filesystem::perms;
  const TempDir dir;
  std::filesystem::create_directory(dir.Path() / "shut");
  const auto path = dir.Write("shut/t.3do", kOriginal);
  std::filesystem::permissions(path, perms::owner_read | perms::owner_write | perms::group_read |
                                         perms::group_write | perms::others_read |
                                         perms::others_write);
  std::filesystem::permissions(dir.Path() / "shut", perms::owner_read | perms::owner_exec |
                                                        perms::group_read | perms::group_exec |
                                                        perms::others_read | perms::others_exec);
  std::vector<std::string> arguments{"set", "shut/t.3do", "1", "Forward1", "5"};
  std::string program = KERBWISE_CLI_PROGRAM;
  if (geteuid() == 0) {
    arguments.insert(arguments.begin(),
                     {"--reuid=65534", "--regid=65534", "--clear-groups", program});
    program = "/usr/bin/setpriv";
  }
  const ProgramRun run = testing::RunProgram(program, arguments, dir.Path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(StoredWord(path, 0, 0), 5 * 19685);
  const auto lines = WriteRiskMessages(
      "shut/t.3do", {.noJournal = std::make_error_code(std::errc::permission_denied)});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(run.err, "kerbwise-cli: " + lines.front() + "\n");
  EXPECT_NE(run.err.find("not allowed to write there"), std::string::npos) << run.err;
  EXPECT_EQ(dir.Names("shut"), std::vector<std::string>{"t.3do"});
}

}  // namespace
}  // namespace kerbwise
