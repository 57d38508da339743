// A write cut short at any of its calls, by a crash or by a power loss that leaves only the
// start of a write on disk, is settled by the next read: the file then holds exactly the block
// as it was or exactly the block the write meant, and no journal is left.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include "support/byte_image.h"
#include "support/faulty_file_access.h"
#include "support/held_block.h"
#include "support/interrupted_write.h"
#include "support/temp_dir.h"
#include "workspace/fb_workspace.h"

namespace kerbwise {
namespace {

using testing::CallKind;
using testing::CallName;
using testing::CutShortWrite;
using testing::Fault;
using testing::FaultEffect;
using testing::FaultyFileAccess;
using testing::ReadBytes;
using testing::SampleRecordWords;
using testing::TempDir;
using testing::TrackObjectFile;
using testing::WriteBytes;

// The largest block, so that its record area (32 KiB) spans several pages of the disk.
constexpr int kRecords = 2048;
// How much of a write a power loss keeps: a byte, a page less a byte, one page, half the
// record area, all the record area but its last byte.
constexpr std::size_t kKeptBytes[] = {1, 4095, 4096, 16384, 32767};

std::vector<std::uint8_t> FileWith(const std::vector<std::int32_t>& words) {
  return TrackObjectFile().Fill(12).FbBlock(words).Fill(12).bytes;
}

const std::vector<std::int32_t> kOldWords = SampleRecordWords(kRecords);
const std::vector<std::uint8_t> kOld = FileWith(kOldWords);

// The edit of every run: each value of record k becomes 100 + k + v metres, v its place in the
// table's row.
int EditedMetres(int record, int value) { return 100 + record + value; }

void EditEveryValue(FbTable& table) {
  for (int k = 0; k < kRecords; ++k) {
    for (int value = 0; value < kWordsPerRecord; ++value) {
      table.SetCell(k + 1, kFirstValueColumn + value, std::to_string(EditedMetres(k, value)));
    }
  }
}

std::vector<std::int32_t> EditedWords() {
  std::vector<std::int32_t> words(kOldWords.size());
  for (int k = 0; k < kRecords; ++k) {
    for (int value = 0; value < kWordsPerRecord; ++value) {
      words[static_cast<std::size_t>(k * kWordsPerRecord + kRecordWordOfValue[value])] =
          EditedMetres(k, value) * 19685;
    }
  }
  return words;
}

const std::vector<std::uint8_t> kEdited = FileWith(EditedWords());

// Every crash a run can meet: at each of its calls, and at each of its writes a power loss
// that keeps only the first bytes of it.
std::vector<std::pair<std::string, Fault>> CrashesAt(const std::vector<CallKind>& calls) {
  std::vector<std::pair<std::string, Fault>> crashes;
  for (int call = 1; call <= static_cast<int>(calls.size()); ++call) {
    const std::string at =
        " at call " + std::to_string(call) + " (" + CallName(calls[call - 1]) + ")";
    crashes.push_back({"crash" + at, {call, FaultEffect::Crash}});
    if (calls[call - 1] != CallKind::Write) continue;
    for (const std::size_t kept : kKeptBytes) {
      crashes.push_back({"power loss keeping " + std::to_string(kept) + " bytes" + at,
                         {call, FaultEffect::TornWriteThenCrash, std::errc::io_error, kept}});
    }
  }
  return crashes;
}

struct Tally {
  int calls = 0;
  int runs = 0;
  int old = 0;        // the read found the block as it was
  int edited = 0;     // the read found the block as the write meant it
  int completed = 0;  // the read completed the write itself, and said so
};

// A fresh workspace reads what a cut-short run left: the file then holds the old block or the
// edited one, the read says whether it completed the write, and no journal is left.
void ExpectTheNextReadSettlesIt(const TempDir& dir, const std::filesystem::path& path,
                                Tally& tally) {
  const auto left = ReadBytes(path);
  const bool mixed = left != kOld && left != kEdited;
  FbWorkspace fresh;
  const auto read = fresh.ReadFb(path);
  ASSERT_TRUE(read.ok()) << static_cast<int>(read.failure().kind);
  EXPECT_EQ(read.value().completedInterruptedWrite, mixed);
  const auto after = ReadBytes(path);
  EXPECT_EQ(after, mixed ? kEdited : left);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.3do"});
  EXPECT_TRUE(testing::HoldsTheBlockOf(fresh, path));
  ++tally.runs;
  tally.old += after == kOld;
  tally.edited += after == kEdited;
  tally.completed += read.value().completedInterruptedWrite;
}

class InterruptedWrite : public ::testing::Test {
 protected:
  // Runs `run` once without a fault, which must leave the edited block, then with each crash
  // its calls can meet, each followed by a fresh read.
  Tally CrashAtEveryCall(const std::function<std::vector<CallKind>(Fault)>& run) {
    const auto calls = run({});
    EXPECT_EQ(ReadBytes(path_), kEdited);
    Tally tally;
    tally.calls = static_cast<int>(calls.size());
    for (const auto& [name, fault] : CrashesAt(calls)) {
      SCOPED_TRACE(name);
      run(fault);
      ExpectTheNextReadSettlesIt(dir_, path_, tally);
    }
    return tally;
  }

  const TempDir dir_;
  const std::filesystem::path path_ = dir_.Path() / "track.3do";
  FaultyFileAccess files_;
};

TEST_F(InterruptedWrite, ACrashAnywhereInAWriteLeavesTheOldBlockOrTheNewOneAndNoJournal) {
  // Reads the old file, edits every value and writes with `fault`.
  const Tally tally = CrashAtEveryCall([&](Fault fault) {
    WriteBytes(path_, kOld);
    FbWorkspace workspace(files_);
    files_.Arm({});
    EXPECT_TRUE(workspace.ReadFb(path_).ok());
    EditEveryValue(workspace.Table());
    files_.Arm(fault);
    const auto written = workspace.WriteFb(path_);
    EXPECT_TRUE(written.ok() || fault.call != 0);
    return files_.Calls();
  });
  std::cout << "[ figures  ] a write of " << kRecords << " records, " << tally.calls
            << " calls: " << tally.runs << " crashes; the next read found the old block "
            << tally.old << " times, the new one " << tally.edited << " times, " << tally.completed
            << " of them by completing the write\n";
  // Every power loss inside the record area left new words next to old ones.
  EXPECT_EQ(tally.completed, static_cast<int>(std::size(kKeptBytes)));
  EXPECT_GT(tally.old, 0);
}

TEST_F(InterruptedWrite, ACrashWhileAReadCompletesAWriteLeavesItForTheNextRead) {
  const Tally tally = CrashAtEveryCall([&](Fault fault) {
    WriteBytes(path_, kOld);
    CutShortWrite(path_, EditedWords(), 4096);
    files_.Arm(fault);
    const auto read = FbWorkspace(files_).ReadFb(path_);
    EXPECT_TRUE(read.ok() || fault.call != 0);
    EXPECT_TRUE(!read.ok() || read.value().completedInterruptedWrite);
    return files_.Calls();
  });
  EXPECT_EQ(tally.edited, tally.runs);
  EXPECT_GT(tally.completed, 0);
}

}  // namespace
}  // namespace kerbwise
