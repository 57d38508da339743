// Another program that takes no lock saves the track object file, or puts another in its place,
// while a write is between its checks and its write of the record area: the write looks again
// just before it writes, and writes nothing into a file that is no longer the one it checked.
#include <gtest/gtest.h>

#include <functional>

#include "support/byte_image.h"
#include "support/faulty_file_access.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/write_journal.h"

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

// 100 bytes: the marker at 40, a count of 8, the record area at 48 to 79.
const Bytes kOriginal =
    TrackObjectFile().Fill(36).FbBlock(testing::SampleRecordWords(2)).Fill(20).bytes;

// What the other program leaves at the file's name.
struct SaveCase {
  const char* name;
  Bytes saved;
  bool byRename;  // a new file put in place, rather than the same file written over
  // Whether the write is refused whichever call the save comes before. A save that leaves the
  // marker, the count and the record area as they were, coming after the write's last look at
  // the size, may be written into: its bytes outside the record area are kept.
  bool alwaysRefused = true;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

Bytes WithWord(Bytes bytes, std::size_t at, std::int32_t word) {
  WriteWord(&bytes[at], word);
  return bytes;
}

Bytes Longer(Bytes bytes) {
  bytes.insert(bytes.end(), 4, 0);
  return bytes;
}

class ChangedWhileWritingTest : public ::testing::TestWithParam<SaveCase> {};

// The calls of a write of `words` from the one after its read of the record area, the last of
// its checks, to the one before its write of the record area, the last that the other program
// can come before without being seen.
std::pair<int, int> CallsBetweenTheCheckAndTheWrite(const std::filesystem::path& path,
                                                    const FbBlock& read,
                                                    const std::vector<std::int32_t>& words) {
  FaultyFileAccess files;
  files.Arm({});
  EXPECT_TRUE(WriteFbBlock(files, path, read, words).ok());
  const auto& calls = files.Calls();
  int reads = 0;
  int first = 0;
  int last = 0;
  for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
    if (files.CallPaths()[i] != path) continue;
    // The magic, the scan, then the record area with the word after it.
    if (calls[i] == CallKind::Read && ++reads == 3) first = i + 2;
    if (calls[i] == CallKind::Write && last == 0) last = i;
  }
  WriteBytes(path, kOriginal);
  return {first, last};
}

TEST_P(ChangedWhileWritingTest, NothingIsWrittenIntoAFileChangedAfterTheChecks) {
  const SaveCase& param = GetParam();
  const TempDir dir;
  const auto path = dir.Write("track.3do", kOriginal);
  const auto read = ReadFbBlock(SystemFileAccess(), path);
  ASSERT_TRUE(read.ok());
  const std::vector<std::int32_t> words(8, 7 * 19685);
  const auto [first, last] = CallsBetweenTheCheckAndTheWrite(path, read.value(), words);
  ASSERT_GT(first, 0);
  ASSERT_GT(last, first);

  for (int call = first; call <= last; ++call) {
    FaultyFileAccess files;
    files.Arm({});
    files.BeforeCall(call, [&] {
      if (param.byRename) {
        const auto replacement = dir.Write("replacement", param.saved);
        std::filesystem::rename(replacement, path);
      } else {
        WriteBytes(path, param.saved);
      }
    });
    const auto written = WriteFbBlock(files, path, read.value(), words);
    SCOPED_TRACE(std::string("saved before the call ") + std::to_string(call) + ", a " +
                 CallName(files.Calls()[call - 1]));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.3do"});
    if (written.ok()) {
      EXPECT_FALSE(param.alwaysRefused);
      Bytes expected = param.saved;
      for (std::size_t i = 0; i < words.size(); ++i) {
        WriteWord(&expected[read.value().place.FbDataPos + 4 * i], words[i]);
      }
      EXPECT_EQ(ReadBytes(path), expected);
    } else {
      EXPECT_EQ(written.failure().kind, FailureKind::ChangedWhileWriting);
      EXPECT_EQ(ReadBytes(path), param.saved);
    }
    WriteBytes(path, kOriginal);
  }
}

// The same size, its block elsewhere: what the other program's save of another track leaves.
const Bytes kAnotherTrack =
    TrackObjectFile().Fill(4).FbBlock(testing::SampleRecordWords(2)).Fill(52).bytes;

INSTANTIATE_TEST_SUITE_P(
    Saves, ChangedWhileWritingTest,
    ::testing::Values(SaveCase{"AnotherTrackWrittenOver", kAnotherTrack, false},
                      SaveCase{"AnotherTrackPutInPlace", kAnotherTrack, true},
                      // The very bytes that were checked, but in a file of its own.
                      SaveCase{"TheSameBytesPutInPlace", kOriginal, true},
                      SaveCase{"AValueChanged", WithWord(kOriginal, 60, 5), false},
                      SaveCase{"TheCountChanged", WithWord(kOriginal, 44, 4), false},
                      SaveCase{"BytesAddedAtTheEnd", Longer(kOriginal), false, false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kerbwise
