// A write journal belongs to the write that made it: another program's read or write at the
// same time leaves it alone, the write removes only its own, and a journal is found by the
// file's real name whatever name the file was written by.
#include <gtest/gtest.h>

#include <tuple>

#include "common/result.h"
#include "support/byte_image.h"
#include "support/faulty_file_access.h"
#include "support/interrupted_write.h"
#include "support/stopping_progress.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/tuned_scan.h"
#include "trackfiles/write_journal.h"
#include "workspace/failure_message.h"
#include "workspace/fb_workspace.h"

namespace kerbwise {
namespace {

using testing::CallKind;
using testing::CallName;
using testing::FaultyFileAccess;
using testing::ReadBytes;
using testing::StoppingProgress;
using testing::TempDir;
using testing::TrackObjectFile;
using testing::WriteBytes;

using Bytes = std::vector<std::uint8_t>;

const std::vector<std::int32_t> kOldWords = testing::SampleRecordWords(2);
const std::vector<std::int32_t> kNewWords(8, 7 * 19685);
const Bytes kOld = TrackObjectFile().Fill(12).FbBlock(kOldWords).Fill(12).bytes;
const Bytes kNew = TrackObjectFile().Fill(12).FbBlock(kNewWords).Fill(12).bytes;

// The calls of a write from the one that makes its journal to the one that removes it.
std::pair<int, int> JournalsLife(FaultyFileAccess& files, const std::filesystem::path& journal) {
  int made = 0;
  int removed = 0;
  for (int i = 0; i < static_cast<int>(files.Calls().size()); ++i) {
    if (files.CallPaths()[i] != journal) continue;
    if (files.Calls()[i] == CallKind::Open && made == 0) made = i + 1;
    if (files.Calls()[i] == CallKind::Remove) removed = i + 1;
  }
  return {made, removed};
}

// A file written once through a file access that counts the calls, which tell when the write
// makes its journal and when it removes it.
class JournalOwnershipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(block_.ok());
    files_.Arm({});
    ASSERT_TRUE(WriteFbBlock(files_, path_, block_.value(), kNewWords).ok());
    std::tie(made_, removed_) = JournalsLife(files_, journal_);
    ASSERT_GT(removed_, made_);
  }

  const TempDir dir_;
  const std::filesystem::path path_ = dir_.Write("track.3do", kOld);
  const std::filesystem::path journal_ = WriteJournalPath(path_);
  const Result<FbBlock, Failure> block_ = ReadFbBlock(SystemFileAccess(), path_);
  FaultyFileAccess files_;
  int made_ = 0;
  int removed_ = 0;
};

// A read by another program at any moment of a write waits for it, and is refused when the
// wait is over or stopped, leaving the write's journal, so that the write goes on protected
// and removes it itself.
TEST_F(JournalOwnershipTest, AReadDuringAWriteLeavesItsJournal) {
  for (int call = made_ + 1; call <= removed_; ++call) {
    WriteBytes(path_, kOld);
    files_.Arm({});
    bool journalStayed = false;
    files_.BeforeCall(call, [&] {
      const auto read = ReadFbBlock(SystemFileAccess(), path_, nullptr, {.lockWait = {}});
      EXPECT_FALSE(read.ok());
      StoppingProgress stop;
      FbWorkspace reader;
      const auto settled = reader.ReadFb(path_, &stop);
      ASSERT_FALSE(settled.ok());
      EXPECT_EQ(settled.failure().kind, FailureKind::Cancelled);
      EXPECT_EQ(stop.calls, 1);
      journalStayed = std::filesystem::exists(journal_);
    });
    SCOPED_TRACE("a read before the call " + std::to_string(call));
    const auto written = WriteFbBlock(files_, path_, block_.value(), kNewWords);
    ASSERT_TRUE(written.ok()) << FailureMessage(written.failure());
    EXPECT_TRUE(journalStayed);
    EXPECT_FALSE(written.value().noJournal);
    EXPECT_EQ(ReadBytes(path_), kNew);
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"track.3do"});
  }
}

// Another program's file put at the journal_'s name while the write goes on is not the write's
// to remove.
TEST_F(JournalOwnershipTest, AWriteRemovesOnlyItsOwnJournal) {
  const Bytes another{'a', 'n', 'o', 't', 'h', 'e', 'r'};
  for (int call = made_ + 1; call < removed_; ++call) {
    WriteBytes(path_, kOld);
    std::filesystem::remove(journal_);
    files_.Arm({});
    files_.BeforeCall(call,
                      [&] { std::filesystem::rename(dir_.Write("other", another), journal_); });
    SCOPED_TRACE(std::string("the journal_ replaced before the call ") + std::to_string(call));
    static_cast<void>(WriteFbBlock(files_, path_, block_.value(), kNewWords));
    ASSERT_TRUE(std::filesystem::exists(journal_));
    EXPECT_EQ(ReadBytes(journal_), another);
  }
}

// A journal that another program removes between the moment a read finds it and the moment it
// reads it was settled by that program: the read goes on and reads the file.
TEST(JournalOwnership, AJournalThatGoesWhileItIsReadIsNone) {
  const TempDir dir;
  const auto path = dir.Write("track.3do", kOld);
  const auto journal = WriteJournalPath(path);
  testing::CutShortWrite(path, kNewWords, 0);
  ASSERT_TRUE(std::filesystem::exists(journal));
  FaultyFileAccess files;
  files.Arm({});
  int openOfTheJournal = 0;
  {
    FbWorkspace reader(files);
    ASSERT_TRUE(reader.ReadFb(path).ok());
  }
  for (int i = 0; i < static_cast<int>(files.Calls().size()); ++i) {
    if (files.Calls()[i] == CallKind::Open && files.CallPaths()[i] == journal) {
      openOfTheJournal = i + 1;
    }
  }
  ASSERT_GT(openOfTheJournal, 0);

  testing::CutShortWrite(path, kNewWords, 0);
  files.Arm({});
  files.BeforeCall(openOfTheJournal, [&] { std::filesystem::remove(journal); });
  FbWorkspace reader(files);
  const auto read = reader.ReadFb(path);
  ASSERT_TRUE(read.ok()) << FailureMessage(read.failure());
  EXPECT_FALSE(read.value().completedInterruptedWrite);
  EXPECT_EQ(ReadFbBlock(SystemFileAccess(), path).value().words, kOldWords);
}

// A write through a symbolic link keeps its journal beside the file the link leads to, named
// after it, so that a read by the file's own name, or by the link, completes the write.
TEST(JournalOwnership, AJournalLiesBesideTheFileALinkLeadsTo) {
  for (const bool readByLink : {false, true}) {
    SCOPED_TRACE(readByLink ? "read by the link" : "read by the file's own name");
    const TempDir dir;
    std::filesystem::create_directory(dir.Path() / "tracks");
    const auto real = dir.Write("tracks/real.3do", kOld);
    const auto link = dir.Path() / "link.3do";
    std::filesystem::create_symlink("tracks/real.3do", link);
    const auto block = ReadFbBlock(SystemFileAccess(), link);
    ASSERT_TRUE(block.ok());

    // A crash halfway through the record area.
    FaultyFileAccess files;
    files.Arm({});
    ASSERT_TRUE(WriteFbBlock(files, link, block.value(), kNewWords).ok());
    int areaWrite = 0;
    for (int i = 0; i < static_cast<int>(files.Calls().size()); ++i) {
      if (files.Calls()[i] == CallKind::Write && files.CallPaths()[i] != WriteJournalPath(real) &&
          areaWrite == 0) {
        areaWrite = i + 1;
      }
    }
    WriteBytes(real, kOld);
    files.Arm({areaWrite, testing::FaultEffect::TornWriteThenCrash, std::errc::io_error, 16});
    ASSERT_FALSE(WriteFbBlock(files, link, block.value(), kNewWords).ok());
    EXPECT_TRUE(std::filesystem::exists(WriteJournalPath(real)));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.3do", "tracks"}));

    FbWorkspace reader;
    const auto read = reader.ReadFb(readByLink ? link : real);
    ASSERT_TRUE(read.ok()) << FailureMessage(read.failure());
    EXPECT_TRUE(read.value().completedInterruptedWrite);
    EXPECT_EQ(ReadBytes(real), kNew);
    EXPECT_EQ(dir.Names("tracks"), std::vector<std::string>{"real.3do"});
  }
}

}  // namespace
}  // namespace kerbwise
