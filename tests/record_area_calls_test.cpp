// The record area is read and written whole: a block of 2048 records costs the same number of
// calls to the file system as a block of one record, and so is the journal that covers the
// write; a block that the scan's first read holds is not read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "support/byte_image.h"
#include "support/faulty_file_access.h"
#include "support/temp_dir.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/scan_tuning.h"
#include "trackfiles/write_journal.h"
#include "workspace/fb_workspace.h"

namespace kerbwise {
namespace {

using testing::CallKind;
using testing::FaultyFileAccess;

struct CallCounts {
  std::ptrdiff_t reads = 0;
  std::ptrdiff_t writes = 0;
};

// The reads and writes of `path` among the calls made since the last Arm.
CallCounts CountsOf(const FaultyFileAccess& files, const std::filesystem::path& path) {
  CallCounts counts;
  for (std::size_t i = 0; i < files.Calls().size(); ++i) {
    if (files.CallPaths()[i] != path) continue;
    counts.reads += files.Calls()[i] == CallKind::Read;
    counts.writes += files.Calls()[i] == CallKind::Write;
  }
  return counts;
}

struct BlockCalls {
  CallCounts read;
  CallCounts write;
  CallCounts journal;  // of the write's journal
};

// The calls a read and then a write with every value edited make, for a block of `records`.
BlockCalls CallsFor(int records) {
  const testing::TempDir dir;
  std::vector<std::int32_t> words(static_cast<std::size_t>(records) * 4, 19685);
  const auto path = dir.Write("t.3do", testing::TrackObjectFile().FbBlock(words).bytes);
  FaultyFileAccess files;
  FbWorkspace workspace(files);

  files.Arm({});
  EXPECT_TRUE(workspace.ReadFb(path).ok());
  const CallCounts read = CountsOf(files, path);

  for (int row = 1; row <= records; ++row) {
    for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
      workspace.Table().SetCell(row, column, "7");
    }
  }
  files.Arm({});
  EXPECT_TRUE(workspace.WriteFb(path).ok());
  EXPECT_EQ(testing::ReadBytes(path),
            testing::TrackObjectFile().FbBlock(std::vector(words.size(), 7 * 19685)).bytes);
  return {read, CountsOf(files, path), CountsOf(files, WriteJournalPath(path))};
}

TEST(RecordAreaCalls, DoNotGrowWithTheNumberOfRecords) {
  const BlockCalls one = CallsFor(1);
  const BlockCalls many = CallsFor(2048);
  EXPECT_EQ(many.read.reads, one.read.reads);
  EXPECT_EQ(many.read.writes, 0);
  EXPECT_EQ(many.write.reads, one.write.reads);
  EXPECT_EQ(many.write.writes, 1);
  EXPECT_EQ(one.write.writes, 1);
  EXPECT_EQ(many.journal.writes, 1);
  EXPECT_EQ(one.journal.writes, 1);
}

// The calls of a read, for blocks that the scan's first read from the end holds with their
// record area, and for one that it does not.
TEST(RecordAreaCalls, ABlockInsideTheFirstReadCostsNoSecondRead) {
  using enum CallKind;
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  constexpr std::size_t kFirstRead = ScanTuning::kDefaultFirstReadWords * 4;
  constexpr std::size_t kChunk = ScanTuning::kDefaultChunkWords * 4;
  const std::vector<std::int32_t> largest(8192, 19685);
  const struct {
    const char* name;
    testing::ByteImage image;
    std::vector<CallKind> calls;
  } cases[] = {
      // 2048 records ending 64 bytes before the end of 1 MiB, as in a real file.
      {"RealShape",
       testing::TrackObjectFile()
           .Fill(kMiB - 4 - 8 - 4 * largest.size() - 64)
           .FbBlock(largest)
           .Fill(64),
       {ResolveLink, Open, Lock, Read, Size, Read, Close}},
      {"SmallFile",
       testing::TrackObjectFile().Fill(36).FbBlock(testing::SampleRecordWords(2)).Fill(20),
       {ResolveLink, Open, Lock, Read, Size, Read, Close}},
      // The record area's last word is the file's last word, and the last of the first read.
      {"BlockEndingAtTheEndOfTheFile",
       testing::TrackObjectFile().Fill(36).FbBlock(testing::SampleRecordWords(2)),
       {ResolveLink, Open, Lock, Read, Size, Read, Close}},
      // The marker is the highest word below the first read, whose first word is the count:
      // the scan reads on, in a chunk that holds neither the record area nor all of it.
      {"MarkerJustBelowTheFirstRead",
       testing::TrackObjectFile()
           .Fill(kChunk - 4 - kFirstRead - 4)
           .FbBlock(largest)
           .Fill(kFirstRead - 4 - 4 * largest.size()),
       {ResolveLink, Open, Lock, Read, Size, Read, Read, Read, Close}},
  };
  for (const auto& c : cases) {
    const testing::TempDir dir;
    const auto path = dir.Write("t.3do", c.image.bytes);
    FaultyFileAccess files;
    files.Arm({});
    const auto block = ReadFbBlock(files, path);
    ASSERT_TRUE(block.ok()) << c.name;
    EXPECT_EQ(block.value().words.size(),
              static_cast<std::size_t>(block.value().place.FbWordCount));
    EXPECT_EQ(files.Calls(), c.calls) << c.name;
  }
}

// Before it writes, the write makes sure that the next read will find its block where the last
// read did, by the read's own scan: for a file of the real shape, whose block ends near its
// end, that is one read of the last 36 KiB, beside the read of the record area as it was.
TEST(RecordAreaCalls, AWriteScansARealFileWithOneReadOfItsTail) {
  using enum CallKind;
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::vector<std::int32_t> largest(8192, 19685);
  const testing::TempDir dir;
  const auto path = dir.Write("t.3do", testing::TrackObjectFile()
                                           .Fill(kMiB - 4 - 8 - 4 * largest.size() - 64)
                                           .FbBlock(largest)
                                           .Fill(64)
                                           .bytes);
  const auto block = ReadFbBlock(SystemFileAccess(), path);
  ASSERT_TRUE(block.ok());
  FaultyFileAccess files;
  files.Arm({});
  ASSERT_TRUE(
      WriteFbBlock(files, path, block.value(), std::vector(largest.size(), 7 * 19685)).ok());
  std::vector<CallKind> calls;
  for (std::size_t i = 0; i < files.Calls().size(); ++i) {
    if (files.CallPaths()[i] == path) calls.push_back(files.Calls()[i]);
  }
  // The magic, the scan's read from the end, the record area and the word after it; then, just
  // before the write, the identity of the file and of the file at its name, its size, and the
  // marker, the count and the record area once more; after it, the identity at its name again.
  const std::vector<CallKind> expected{ResolveLink, Open,  Lock,     Read,     Size,
                                       Read,        Read,  Identity, Identity, Size,
                                       Read,        Write, Flush,    Identity, Close};
  EXPECT_EQ(calls, expected);
}

}  // namespace
}  // namespace kerbwise
