// Windows lets a program open a file so that others may not read or write it while it is open.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include "support/byte_image.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/track_file.h"
#include "trackfiles/tuned_scan.h"
#include "workspace/failure_message.h"
#include "workspace/fb_text_export.h"

namespace kerbwise {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// Another program's hold on a file: its handle, with the access it has and the sharing it
// grants. Sharing is checked between handles, not processes, so one in this process will do.
class Held {
 public:
  Held(const std::filesystem::path& path, DWORD access, DWORD sharing)
      : handle_(CreateFileW(path.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << GetLastError();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { CloseHandle(handle_); }

  // Locks the whole file, as a program that shares it but locks it does.
  void Lock(bool exclusive) {
    OVERLAPPED from{};
    EXPECT_TRUE(
        LockFileEx(handle_, exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, MAXDWORD, MAXDWORD, &from))
        << GetLastError();
  }

 private:
  HANDLE handle_;
};

// A failure for a file held by another program: of `kind`, with the file in use as its reason,
// and a message that names the file, says that another program is using it and to close it
// there.
void ExpectRefused(const Failure& failure, const std::filesystem::path& path,
                   FailureKind kind = FailureKind::CannotOpen) {
  EXPECT_EQ(failure.kind, kind);
  EXPECT_EQ(failure.path, path);
  EXPECT_EQ(failure.systemError, FileAccessError::InUse) << failure.systemError.message();
  const std::string message = FailureMessage(failure);
  EXPECT_NE(message.find("\"" + PathText(path) + "\""), std::string::npos) << message;
  EXPECT_NE(message.find(": another program is using it, such as the game or an editor."),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("Close the file in that program, close the program, or wait until it "
                         "is done with the file, then "),
            std::string::npos)
      << message;
}

// A wait for the other program that ends at once.
const ScanTuning kNoWait{.lockWait = {}};

struct SharingCase {
  const char* name;
  DWORD access;  // the other program's
  DWORD sharing;
  bool mayRead;   // whether the track file and the FB block can then be read
  bool mayWrite;  // whether the FB block can then be written
};

void PrintTo(const SharingCase& c, std::ostream* out) { *out << c.name; }

class SharingTest : public ::testing::TestWithParam<SharingCase> {
 protected:
  const TempDir dir_;
  const std::filesystem::path trk_ = dir_.Write(u8"Zoë piste.trk", testing::TrackFile(19685).bytes);
  const std::vector<std::uint8_t> original_ =
      testing::TrackObjectFile().FbBlock({1, 2, 3, 4}).bytes;
  const std::filesystem::path object_ = dir_.Write(u8"Zoë piste.3do", original_);
};

TEST_P(SharingTest, AFileHeldByAnotherProgramIsUsedOnlyAsItsSharingAllows) {
  const auto& param = GetParam();
  const auto block = ReadFbBlock(SystemFileAccess(), object_);
  ASSERT_TRUE(block.ok());
  const std::vector<std::int32_t> words{19685, 19685, 19685, 19685};
  {
    const Held trk(trk_, param.access, param.sharing);
    const Held object(object_, param.access, param.sharing);

    const auto length = ReadTrackFile(SystemFileAccess(), trk_);
    const auto read = ReadFbBlock(SystemFileAccess(), object_, nullptr, kNoWait);
    EXPECT_EQ(length.ok(), param.mayRead);
    EXPECT_EQ(read.ok(), param.mayRead);
    if (!length.ok()) ExpectRefused(length.failure(), trk_);
    if (!read.ok()) ExpectRefused(read.failure(), object_);

    const auto write = WriteFbBlock(SystemFileAccess(), object_, block.value(), words, nullptr,
                                    FbWriteMode::Write, kNoWait);
    EXPECT_EQ(write.ok(), param.mayWrite);
    if (!write.ok()) ExpectRefused(write.failure(), object_);
  }
  auto expected = original_;
  if (param.mayWrite) expected = testing::TrackObjectFile().FbBlock(words).bytes;
  EXPECT_EQ(ReadBytes(object_), expected);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

INSTANTIATE_TEST_SUITE_P(
    Holds, SharingTest,
    ::testing::Values(
        SharingCase{"ReadingSharingNothing", GENERIC_READ, 0, false, false},
        // Nothing is read from a file that another program may be writing.
        SharingCase{"WritingSharingReads", GENERIC_WRITE, FILE_SHARE_READ, false, false},
        SharingCase{"ReadingSharingReads", GENERIC_READ, FILE_SHARE_READ, true, false},
        SharingCase{"ReadingSharingAll", GENERIC_READ, kShareAll, true, true}),
    [](const auto& test) { return std::string(test.param.name); });

// A program that reads the file, shares it whole and locks it: a read waits while the lock is
// exclusive, a write whatever it is, and each is refused when the wait is over.
TEST(Sharing, AFileLockedByAnotherProgramIsWaitedForThenRefused) {
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "locked for writing" : "locked for reading");
    const TempDir dir;
    const auto original = testing::TrackObjectFile().FbBlock({1, 2, 3, 4}).bytes;
    const auto path = dir.Write(u8"Zoë piste.3do", original);
    const auto block = ReadFbBlock(SystemFileAccess(), path);
    ASSERT_TRUE(block.ok());
    Held held(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    held.Lock(exclusive);
    const auto read = ReadFbBlock(SystemFileAccess(), path, nullptr, kNoWait);
    EXPECT_EQ(read.ok(), !exclusive);
    if (!read.ok()) ExpectRefused(read.failure(), path);
    const std::vector<std::int32_t> words{19685, 19685, 19685, 19685};
    const auto write = WriteFbBlock(SystemFileAccess(), path, block.value(), words, nullptr,
                                    FbWriteMode::Write, kNoWait);
    ASSERT_FALSE(write.ok());
    ExpectRefused(write.failure(), path);
    EXPECT_EQ(ReadBytes(path), original);
  }
}

TEST(Sharing, AnExportOverAFileHeldWithNoSharingFailsAndLeavesIt) {
  const TempDir dir;
  const auto path = dir.Write(u8"Zoë piste.fb", {'o', 'l', 'd'});
  FbTable table(2);
  for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
    table.SetCell(1, column, "1");
  }
  {
    const Held held(path, GENERIC_READ, 0);
    const auto result = ExportFb(SystemFileAccess(), path, table);
    ASSERT_FALSE(result.ok());
    ExpectRefused(result.failure(), path, FailureKind::CannotExport);
  }
  EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{PathText(path.filename())});
}

}  // namespace
}  // namespace kerbwise
