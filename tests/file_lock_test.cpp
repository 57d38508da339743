// The locks of other programs on a track object file, of each kind that Linux programs take:
// a read waits while another holds the file for writing, a write while another holds it at
// all, and each is refused when the wait is over, with nothing written.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/byte_image.h"
#include "support/held_lock.h"
#include "support/risky_file_access.h"
#include "support/stopping_progress.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/tuned_scan.h"
#include "workspace/failure_message.h"
#include "workspace/fb_workspace.h"

namespace kerbwise {
namespace {

using testing::HeldLock;
using testing::LockKind;
using testing::ReadBytes;
using testing::StoppingProgress;
using testing::TempDir;

using Bytes = std::vector<std::uint8_t>;

const Bytes kOriginal =
    testing::TrackObjectFile().Fill(12).FbBlock(testing::SampleRecordWords(2)).Fill(12).bytes;

struct LockCase {
  const char* name;
  LockKind kind;
  bool exclusive;
};

// GoogleTest finds this by its signature and prints the case's name in failures, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class FileLockTest : public ::testing::TestWithParam<LockCase> {
 protected:
  // Must be declared before path_, whose initializer writes the file into this folder; members are
  // initialized in the order of declaration.
  const TempDir dir_;
  const std::filesystem::path path_ = dir_.Write("track.3do", kOriginal);
  // Short, so that a refusal comes soon; the waiting itself is shown below.
  const ScanTuning shortWait_{.lockWait = std::chrono::milliseconds{50}};
};

// Reads and writes share this check because both report a lock as a failure to open, and only the
// system error tells it from other causes. The message must also name the file in quotes and say
// that it was not changed.
void ExpectInUse(const Failure& failure, const std::filesystem::path& path) {
  EXPECT_EQ(failure.kind, FailureKind::CannotOpen);
  EXPECT_EQ(failure.systemError, FileAccessError::InUse) << failure.systemError.message();
  const std::string message = FailureMessage(failure);
  EXPECT_NE(message.find("\"" + PathText(path) + "\""), std::string::npos) << message;
  EXPECT_NE(message.find("another program is using it"), std::string::npos) << message;
  EXPECT_NE(message.find("The file was not changed."), std::string::npos) << message;
}

TEST_P(FileLockTest, AReadWaitsOnlyForAWriterAndAWriteForAnyone) {
  const auto read = ReadFbBlock(SystemFileAccess(), path_);
  ASSERT_TRUE(read.ok());
  // Two records of four words, the size of the block in kOriginal, with each value one metre and
  // so different from the original.
  const std::vector<std::int32_t> words(8, 19685);
  {
    // Lives only in this inner scope. Its end lets go of the lock, so the write after it succeeds
    // with the same words, which shows that the lock alone caused the refusal.
    const HeldLock held(path_, GetParam().kind, GetParam().exclusive);
    const auto readNow = ReadFbBlock(SystemFileAccess(), path_, nullptr, shortWait_);
    // A shared lock lets other readers in, so only the exclusive cases refuse the read. The write
    // below is refused in both.
    EXPECT_EQ(readNow.ok(), !GetParam().exclusive);
    if (!readNow.ok()) ExpectInUse(readNow.failure(), path_);
    const auto written = WriteFbBlock(SystemFileAccess(), path_, read.value(), words, nullptr,
                                      FbWriteMode::Write, shortWait_);
    ASSERT_FALSE(written.ok());
    ExpectInUse(written.failure(), path_);
    EXPECT_EQ(ReadBytes(path_), kOriginal);
  }
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"track.3do"});
  EXPECT_TRUE(WriteFbBlock(SystemFileAccess(), path_, read.value(), words, nullptr,
                           FbWriteMode::Write, shortWait_)
                  .ok());
}

TEST_P(FileLockTest, AWriteGoesOnOnceTheOtherLetsGoWithinTheWait) {
  const auto read = ReadFbBlock(SystemFileAccess(), path_);
  ASSERT_TRUE(read.ok());
  const std::vector<std::int32_t> words(8, 19685);
  HeldLock held(path_, GetParam().kind, GetParam().exclusive);
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds{100});
    held.Release();
  });
  // Uses the default wait, which has to outlast the 100 milliseconds the other thread holds on;
  // shortWait_ with its 50 would give up first.
  const auto written = WriteFbBlock(SystemFileAccess(), path_, read.value(), words);
  // Has to come before the ASSERT below: a failing ASSERT returns from the test, and destroying a
  // thread that is still joinable ends the whole program.
  other.join();
  ASSERT_TRUE(written.ok()) << FailureMessage(written.failure());
  EXPECT_FALSE(written.value().noLock);
  EXPECT_EQ(ReadFbBlock(SystemFileAccess(), path_).value().words, words);
}

// Pairs each kind of lock with both strengths. The names become part of the test names, so they
// must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Locks, FileLockTest,
    ::testing::Values(
        LockCase{"OpenFileDescriptionForWriting", LockKind::OpenFileDescription, true},
        LockCase{"OpenFileDescriptionForReading", LockKind::OpenFileDescription, false},
        LockCase{"RecordForWriting", LockKind::Record, true},
        LockCase{"RecordForReading", LockKind::Record, false},
        LockCase{"WholeFileForWriting", LockKind::WholeFile, true},
        LockCase{"WholeFileForReading", LockKind::WholeFile, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FileLock, CancelWhileWaitingWritesNothing) {
  const TempDir dir;
  const auto path = dir.Write("track.3do", kOriginal);
  FbWorkspace workspace;
  ASSERT_TRUE(workspace.ReadFb(path).ok());
  workspace.Table().SetCell(1, kFirstValueColumn, "5");
  // A shared lock is enough to make a write wait, and it is held to the end of the test, so the
  // write can end only by cancelling or by running out of time.
  const HeldLock held(path, LockKind::OpenFileDescription, false);
  StoppingProgress progress;
  const auto written = workspace.WriteFb(path, &progress);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.failure().kind, FailureKind::Cancelled);
  // One call means that the first request to stop was obeyed and the wait did not go on to ask
  // again.
  EXPECT_EQ(progress.calls, 1);
  EXPECT_EQ(ReadBytes(path), kOriginal);
}

// Where the file system keeps no locks, as NFS without its lock service, reads and writes go
// on as they did before locks were taken, and a write says that it had none.
TEST(FileLock, WithoutLocksAWriteGoesOnAndSaysSo) {
  const TempDir dir;
  const auto path = dir.Write("track.3do", kOriginal);
  testing::RiskyFileAccess files;
  files.noLocks = true;
  FbWorkspace workspace(files);
  ASSERT_TRUE(workspace.ReadFb(path).ok());
  workspace.Table().SetCell(1, kFirstValueColumn, "5");
  const auto written = workspace.WriteFb(path);
  ASSERT_TRUE(written.ok()) << FailureMessage(written.failure());
  EXPECT_EQ(written.value().noLock, FileAccessError::LocksUnsupported);
  // The missing lock is the only risk reported, since the journal was still kept. That is why
  // exactly one message is expected below, on a single line.
  EXPECT_FALSE(written.value().noJournal);
  EXPECT_EQ(ReadFbBlock(SystemFileAccess(), path).value().words[0], 5 * 19685);
  const auto messages = WriteRiskMessages(path, written.value());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("without a lock"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[0].find('\n'), std::string::npos) << messages[0];
}

}  // namespace
}  // namespace kerbwise
