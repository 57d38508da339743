// A write journal belongs to the write that made it: another program's read or write at the
// same time leaves it alone, the write removes only its own, and a journal is found by the
// file's real name whatever name the file was written by.
#include <gtest/gtest.h>

#include "support/byte_image.h"
#include "support/faulty_file_access.h"
#include "support/interrupted_write.h"
#include "support/temp_dir.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/write_journal.h"
#include "workspace/failure_message.h"
#include "workspace/fb_workspace.h"

namespace kerbwise {
namespace {

using testing::CallKind;
using testing::CallName;
using testing::FaultyFileAccess;
using testing::ReadBytes;
using testing::TempDir;
using testing::TrackObjectFile;
using testing::WriteBytes;

using Bytes = std::vector<std::uint8_t>;

const std::vector<std::int32_t> kOldWords = testing::SampleRecordWords(2);
const std::vector<std::int32_t> kNewWords(8, 7 * 19685);
const Bytes kOld = TrackObjectFile().Fill(12).FbBlock(kOldWords).Fill(12).bytes;
const Bytes kNew = TrackObjectFile().Fill(12).FbBlock(kNewWords).Fill(12).bytes;

// Stops a wait for the lock at once, as a user's Cancel would after a while.
class StoppingProgress final : public ScanProgress {
 public:
  bool Advance(std::uint64_t /*scanned*/, std::uint64_t /*total*/) override {
    ++calls;
    return false;
  }
  int calls = 0;
};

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

// A read by another program at any moment of a write waits for it, and is refused when the
// wait is over or stopped, leaving the write's journal, so that the write goes on protected
// and removes it itself.
TEST(JournalOwnership, AReadDuringAWriteLeavesItsJournal) {
  const TempDir dir;
  const auto path = dir.Write("track.3do", kOld);
  const auto journal = WriteJournalPath(path);
  const auto block = ReadFbBlock(SystemFileAccess(), path);
  ASSERT_TRUE(block.ok());
  FaultyFileAccess files;
  files.Arm({});
  ASSERT_TRUE(WriteFbBlock(files, path, block.value(), kNewWords).ok());
  const auto [made, removed] = JournalsLife(files, journal);
  ASSERT_GT(removed, made);

  for (int call = made + 1; call <= removed; ++call) {
    WriteBytes(path, kOld);
    files.Arm({});
    bool journalStayed = false;
    files.BeforeCall(call, [&] {
      const auto read = ReadFbBlock(SystemFileAccess(), path, {.lockWait = {}});
      EXPECT_FALSE(read.ok());
      StoppingProgress stop;
      FbWorkspace reader;
      const auto settled = reader.ReadFb(path, &stop);
      ASSERT_FALSE(settled.ok());
      EXPECT_EQ(settled.failure().kind, FailureKind::Cancelled);
      EXPECT_EQ(stop.calls, 1);
      journalStayed = std::filesystem::exists(journal);
    });
    SCOPED_TRACE("a read before the call " + std::to_string(call));
    const auto written = WriteFbBlock(files, path, block.value(), kNewWords);
    ASSERT_TRUE(written.ok()) << FailureMessage(written.failure());
    EXPECT_TRUE(journalStayed);
    EXPECT_FALSE(written.value().noJournal);
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.3do"});
  }
}

// Another program's file put at the journal's name while the write goes on is not the write's
// to remove.
TEST(JournalOwnership, AWriteRemovesOnlyItsOwnJournal) {
  const TempDir dir;
  const auto path = dir.Write("track.3do", kOld);
  const auto journal = WriteJournalPath(path);
  const auto block = ReadFbBlock(SystemFileAccess(), path);
  ASSERT_TRUE(block.ok());
  FaultyFileAccess files;
  files.Arm({});
  ASSERT_TRUE(WriteFbBlock(files, path, block.value(), kNewWords).ok());
  const auto [made, removed] = JournalsLife(files, journal);

  const Bytes another{'a', 'n', 'o', 't', 'h', 'e', 'r'};
  for (int call = made + 1; call < removed; ++call) {
    WriteBytes(path, kOld);
    std::filesystem::remove(journal);
    files.Arm({});
    files.BeforeCall(call, [&] { std::filesystem::rename(dir.Write("other", another), journal); });
    SCOPED_TRACE(std::string("the journal replaced before the call ") + std::to_string(call));
    static_cast<void>(WriteFbBlock(files, path, block.value(), kNewWords));
    ASSERT_TRUE(std::filesystem::exists(journal));
    EXPECT_EQ(ReadBytes(journal), another);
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
