/*
 * Runs the machine's file access on real paths and checks the error, kind, size or content that
 * results. The opens are a table of a place and a mode: PathOf turns the place into a path, making
 * the file where one is needed, and OpenTest compares what the open gives. The tests after it call
 * the other operations directly, and those that need files work in a TempDir of their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "filesystem/file_access.h"
#include "filesystem/io_result.h"
#include "support/io_error.h"
#include "support/platform.h"
#include "support/temp_dir.h"

namespace kerbwise {
namespace {

using testing::ErrorOf;
using testing::kNullDevice;
using testing::ReadText;
using testing::TempDir;

enum class Place { Missing, RegularFile, Folder, NullDevice };

// Only RegularFile writes to the disk, on each call; Missing just names a path. `dir` has to
// outlive the use of a path inside it, because its end removes the folder.
std::filesystem::path PathOf(Place place, const TempDir& dir) {
  switch (place) {
    case Place::Missing:
      return dir.Path() / "missing.3do";
    case Place::RegularFile:
      return dir.Write("track.3do", {'4', 'O', 'D', '3'});
    case Place::Folder:
      return dir.Path();
    case Place::NullDevice:
      return kNullDevice;
  }
  return {};
}

// `anyError` is looked at first, and `error` then plays no part; with neither set, the open has to
// succeed.
struct OpenCase {
  const char* name;
  Place place;
  OpenMode mode;
  // What the open gives: success, this error, or (with `anyError`) some error.
  std::optional<std::error_condition> error;
  bool anyError = false;
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class OpenTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenTest, OpensOrSaysWhyNot) {
  const TempDir dir;
  const auto& param = GetParam();
  const auto file = SystemFileAccess().Open(PathOf(param.place, dir), param.mode);
  const std::error_code error = ErrorOf(file);
  if (param.anyError) {
    EXPECT_TRUE(error);
  } else if (param.error) {
    // A code equals a condition by meaning, not by number: ENOENT on POSIX and the file-not-found
    // code of Windows both match no_such_file_or_directory.
    EXPECT_EQ(error, *param.error) << error.message();
  } else {
    ASSERT_FALSE(error) << error.message();
    ASSERT_TRUE(file.value());
    EXPECT_FALSE(ErrorOf(file.value()->Close()));
  }
}

const std::error_condition kNoSuchFile = std::errc::no_such_file_or_directory;
// Made a condition because the table holds conditions, so that one comparison serves the system's
// errors and the file access's own.
const std::error_condition kNotRegular =
    make_error_code(FileAccessError::NotRegularFile).default_error_condition();

// An empty error means success unless `true` follows it. In these rows the missing path opens only
// with CreateNew and the null device only with WriteInto; no row tries CreateNew on the folder or
// the device.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenTest,
    ::testing::Values(
        OpenCase{"MissingRead", Place::Missing, OpenMode::Read, kNoSuchFile},
        OpenCase{"MissingReadWrite", Place::Missing, OpenMode::ReadWrite, kNoSuchFile},
        OpenCase{"MissingWriteInto", Place::Missing, OpenMode::WriteInto, kNoSuchFile},
        OpenCase{"MissingCreateNew", Place::Missing, OpenMode::CreateNew, {}},
        OpenCase{"FileRead", Place::RegularFile, OpenMode::Read, {}},
        OpenCase{"FileReadWrite", Place::RegularFile, OpenMode::ReadWrite, {}},
        OpenCase{"FileWriteInto", Place::RegularFile, OpenMode::WriteInto, {}},
        // The export takes this for a temporary name already in use and tries the next.
        OpenCase{"FileCreateNew", Place::RegularFile, OpenMode::CreateNew, std::errc::file_exists},
        OpenCase{"FolderRead", Place::Folder, OpenMode::Read, kNotRegular},
        OpenCase{"FolderReadWrite", Place::Folder, OpenMode::ReadWrite, {}, true},
        OpenCase{"FolderWriteInto", Place::Folder, OpenMode::WriteInto, {}, true},
        OpenCase{"DeviceRead", Place::NullDevice, OpenMode::Read, kNotRegular},
        OpenCase{"DeviceReadWrite", Place::NullDevice, OpenMode::ReadWrite, kNotRegular},
        OpenCase{"DeviceWriteInto", Place::NullDevice, OpenMode::WriteInto, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SystemFileAccess, KindOfTellsFilesFoldersAndDevicesApart) {
  const TempDir dir;
  const struct {
    Place place;
    PathKind kind;
  } cases[] = {
      {Place::Missing, PathKind::Missing},
      {Place::RegularFile, PathKind::RegularFile},
      {Place::Folder, PathKind::Folder},
      {Place::NullDevice, PathKind::Stream},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SystemFileAccess().KindOf(PathOf(c.place, dir)), c.kind) << static_cast<int>(c.place);
  }
}

TEST(SystemFileAccess, WritesIntoTheNullDeviceAndFlushesIt) {
  const auto opened = SystemFileAccess().Open(kNullDevice, OpenMode::WriteInto);
  ASSERT_FALSE(ErrorOf(opened));
  OpenFile& device = *opened.value();
  const std::vector<std::uint8_t> bytes{'0', '1', '\r', '\n'};
  EXPECT_FALSE(ErrorOf(WriteExactly(device, 0, bytes)));
  // On Linux a plain fsync of the null device gives EINVAL, yet Flush has to succeed here.
  EXPECT_FALSE(ErrorOf(device.Flush()));
  EXPECT_FALSE(ErrorOf(device.Close()));
}

// The size that the open looked at stands only until the file is written to.
TEST(SystemFileAccess, TheSizeAfterAWriteIsTheFilesSizeThen) {
  const TempDir dir;
  const std::vector<std::uint8_t> two{'a', 'b'};
  const struct {
    const char* name;
    OpenMode mode;
    std::function<IoStatus(OpenFile&)> write;
    // The place where the write starts plus its two bytes: 10 + 2 = 12 in the file of four bytes,
    // 0 + 2 = 2 in the new one.
    std::uint64_t size;
  } cases[] = {
      {"a write at a place past the end", OpenMode::ReadWrite,
       [&](OpenFile& file) { return WriteExactly(file, 10, two); }, 12},
      {"a write in order into a new file", OpenMode::CreateNew,
       [&](OpenFile& file) { return WriteInOrder(file, two); }, 2},
  };
  for (const auto& c : cases) {
    const auto path = dir.Path() / "sized.3do";
    // Both rows use this name, and CreateNew fails on a file that exists. Removing a missing file,
    // as in the first round, is no error.
    std::filesystem::remove(path);
    if (c.mode != OpenMode::CreateNew) testing::WriteBytes(path, {'4', 'O', 'D', '3'});
    const auto opened = SystemFileAccess().Open(path, c.mode);
    ASSERT_FALSE(ErrorOf(opened)) << c.name;
    OpenFile& file = *opened.value();
    // Asked once before the write, so that a size remembered from then, 4 or 0, would show in the
    // second answer.
    ASSERT_FALSE(ErrorOf(file.Size()));
    ASSERT_FALSE(ErrorOf(c.write(file))) << c.name;
    const auto size = file.Size();
    ASSERT_FALSE(ErrorOf(size));
    EXPECT_EQ(size.value(), c.size) << c.name;
    EXPECT_FALSE(ErrorOf(file.Close()));
  }
}

TEST(SystemFileAccess, RenameReplacesTheTarget) {
  const TempDir dir;
  const auto from = dir.Write("new.fb", {'n', 'e', 'w'});
  const auto to = dir.Write("old.fb", {'o', 'l', 'd', '!'});
  ASSERT_FALSE(ErrorOf(SystemFileAccess().Rename(from, to)));
  // The target was one byte longer, so writing over it without cutting it short would leave
  // "new!".
  EXPECT_EQ(ReadText(to), "new");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"old.fb"});
}

TEST(SystemFileAccess, RemoveDeletesAFileAndReportsAMissingOne) {
  const TempDir dir;
  const auto path = dir.Write("t.tmp", {'x'});
  EXPECT_FALSE(ErrorOf(SystemFileAccess().Remove(path)));
  EXPECT_TRUE(dir.Names().empty());
  EXPECT_EQ(ErrorOf(SystemFileAccess().Remove(path)), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace kerbwise
