// The record area is read and written whole: a block of 2048 records costs the same number of
// calls to the file system as a block of one record. So is the journal that covers the write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "support/byte_image.h"
#include "support/faulty_file_access.h"
#include "support/temp_dir.h"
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

}  // namespace
}  // namespace kerbwise
