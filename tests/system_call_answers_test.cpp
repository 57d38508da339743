// The machine's file access meets what its system calls can give besides data: a call that a
// signal interrupted before it did anything (EINTR), which is made again, and a write that takes
// nothing, which the write loops give up on rather than wait for ever; extended attributes that
// change between the calls that size them and read them; an owner that may not be given; and
// calls that fail, after which no descriptor is left open. The system calls are answered so by
// a filter in a child process (see system_call_faults.h).
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "filesystem/file_access.h"
#include "support/io_error.h"
#include "support/shell_command.h"
#include "support/system_call_faults.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"

namespace kerbwise {
namespace {

using testing::ErrorOf;
using testing::ReadText;
using testing::TempDir;

enum class Operation { ReadAt, ReadAtTheEnd, WriteAt, Write, Permissions, SetPermissions };

bool Writes(Operation operation) {
  return operation == Operation::WriteAt || operation == Operation::Write;
}

struct AnsweredCallCase {
  const char* name;
  long call;  // the system call whose first calls on the file are answered
  std::vector<std::optional<long>> answers;
  Operation operation;
  // The file's content after a write that succeeds; otherwise what the operation gave: the
  // bytes read, the extended attributes, nothing, or the error.
  std::string result;
};

void PrintTo(const AnsweredCallCase& c, std::ostream* out) { *out << c.name; }

// The descriptor of the open file at `path`, found among this process's own.
int DescriptorOf(const std::filesystem::path& path) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == path) {
      return std::stoi(entry.path().filename().string());
    }
  }
  return -1;
}

// The extended attributes as "name=value", each followed by "; ".
std::string AttributesText(const FilePermissions& permissions) {
  std::string text;
  for (const ExtendedAttribute& attribute : permissions.attributes) {
    text +=
        attribute.name + "=" + std::string(attribute.value.begin(), attribute.value.end()) + "; ";
  }
  return text;
}

// Reads 4 bytes at 2, or at the end of the file, 10; writes "abcd" at 2, or from the start;
// reads the file's permissions, or gives the file another owner and group, with the file
// access's own loops.
std::string Operate(Operation operation, OpenFile& file) {
  const std::vector<std::uint8_t> abcd{'a', 'b', 'c', 'd'};
  std::vector<std::uint8_t> bytes(4);
  std::error_code error;
  switch (operation) {
    case Operation::ReadAt:
    case Operation::ReadAtTheEnd:
      error = ErrorOf(ReadExactly(file, operation == Operation::ReadAt ? 2 : 10, bytes));
      if (!error) return {bytes.begin(), bytes.end()};
      break;
    case Operation::WriteAt:
      error = ErrorOf(WriteExactly(file, 2, abcd));
      break;
    case Operation::Write:
      error = ErrorOf(WriteInOrder(file, abcd));
      break;
    case Operation::Permissions: {
      const auto permissions = file.Permissions();
      if (permissions.ok()) return AttributesText(permissions.value());
      error = permissions.failure();
      break;
    }
    case Operation::SetPermissions:
      error = ErrorOf(file.SetPermissions({.mode = 0644, .owner = 4321, .group = 4321}));
      break;
  }
  const std::error_code closed = ErrorOf(file.Close());
  return error ? "error: " + error.message() : closed ? "close: " + closed.message() : "";
}

class AnsweredCallTest : public ::testing::TestWithParam<AnsweredCallCase> {};

// A call made again for ever would hold up every test after it: the time limit stops it.
TEST_P(AnsweredCallTest, IsMadeAgainOrGivenUpOn) {
  const AnsweredCallCase& param = GetParam();
  const TempDir dir;
  const auto path = dir.Write("t.3do", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
  if (param.operation == Operation::Permissions &&
      !testing::Output("setfattr -n user.origin -v track1 " + testing::Quoted(path))) {
    GTEST_SKIP() << "setfattr (Debian's attr) is needed, on a file system that takes attributes";
  }
  const std::string reply = testing::WithinSeconds(10, [&]() -> std::string {
    const OpenMode mode = param.operation == Operation::Write     ? OpenMode::WriteInto
                          : param.operation == Operation::WriteAt ? OpenMode::ReadWrite
                                                                  : OpenMode::Read;
    const auto file = SystemFileAccess().Open(path, mode);
    if (!file.ok()) return file.failure().message();
    std::string why;
    if (!testing::AnswerFirstCalls(param.call, DescriptorOf(path), param.answers, why)) {
      return "skip: " + why;
    }
    return Operate(param.operation, *file.value());
  });
  if (reply.starts_with("skip: ")) GTEST_SKIP() << "no filter of system calls: " << reply;
  if (!Writes(param.operation) || param.result.starts_with("error: ")) {
    EXPECT_EQ(reply, param.result);
    EXPECT_EQ(ReadText(path), "0123456789");
    return;
  }
  EXPECT_EQ(reply, "");
  EXPECT_EQ(ReadText(path), param.result);
}

const std::string kStalled = "error: " + make_error_code(FileAccessError::WriteStalled).message();

// The list of attribute names grows between its size call and its read, `times` times over:
// the size is answered as one byte, and the read into one byte then fails with ERANGE.
std::vector<std::optional<long>> NamesGrowing(int times) {
  std::vector<std::optional<long>> answers;
  for (int k = 0; k < times; ++k) answers.insert(answers.end(), {1, std::nullopt});
  return answers;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnsweredCallTest,
    ::testing::Values(
        AnsweredCallCase{"ReadInterrupted", SYS_pread64, {-EINTR}, Operation::ReadAt, "2345"},
        // The read made again gives nothing: the end of the file, not another interruption.
        AnsweredCallCase{"ReadAtTheEndInterrupted",
                         SYS_pread64,
                         {-EINTR},
                         Operation::ReadAtTheEnd,
                         "error: " + make_error_code(FileAccessError::EndOfFile).message()},
        AnsweredCallCase{
            "PositionedWriteInterrupted", SYS_pwrite64, {-EINTR}, Operation::WriteAt, "01abcd6789"},
        AnsweredCallCase{"WriteInterrupted", SYS_write, {-EINTR}, Operation::Write, "abcd456789"},
        AnsweredCallCase{
            "PositionedWriteTakesNothing", SYS_pwrite64, {0}, Operation::WriteAt, kStalled},
        AnsweredCallCase{"WriteTakesNothing", SYS_write, {0}, Operation::Write, kStalled},
        // A read that gives nothing is the end of the file.
        AnsweredCallCase{"ReadGivesNothing",
                         SYS_pread64,
                         {0},
                         Operation::ReadAt,
                         "error: " + make_error_code(FileAccessError::EndOfFile).message()},
        // The value is read into room for ten bytes, and is six.
        AnsweredCallCase{"AnAttributeShrinksBeforeItIsRead",
                         SYS_fgetxattr,
                         {10},
                         Operation::Permissions,
                         "user.origin=track1; "},
        // Eight tries in all, the last of which finds the list as large as it said.
        AnsweredCallCase{"TheAttributesGrowSevenTimesOver", SYS_flistxattr, NamesGrowing(7),
                         Operation::Permissions, "user.origin=track1; "},
        AnsweredCallCase{
            "TheAttributesGrowEightTimesOver", SYS_flistxattr, NamesGrowing(8),
            Operation::Permissions,
            "error: " + std::make_error_code(std::errc::result_out_of_range).message()},
        // The owner cannot be given; the group alone then can be, or the process may not give
        // it either, which leaves it as it was; any other error is the file's.
        AnsweredCallCase{"TheGroupAloneFails",
                         SYS_fchown,
                         {-EPERM, -EIO},
                         Operation::SetPermissions,
                         "error: " + std::make_error_code(std::errc::io_error).message()},
        AnsweredCallCase{"NeitherTheOwnerNorTheGroupMayBeGiven",
                         SYS_fchown,
                         {-EPERM, -EPERM},
                         Operation::SetPermissions,
                         ""}),
    [](const auto& test) { return std::string(test.param.name); });

// The descriptors open in this process. A new one takes the lowest number that is free, so one
// left open lies below a few thousand in a test; they are counted with a call that neither
// opens a descriptor nor looks at a file's status, which the cases below make fail.
int OpenDescriptors() {
  const long most = std::min(sysconf(_SC_OPEN_MAX), 65536L);
  int open = 0;
  for (int descriptor = 0; descriptor < most; ++descriptor) {
    open += fcntl(descriptor, F_GETFD) != -1 ? 1 : 0;
  }
  return open;
}

// What the file access is asked to do.
enum class Request { ListFolder, Open };

struct FailedCallCase {
  const char* name;
  std::vector<long> failing;  // the system calls that fail with EIO
  Request request;
  std::string result;  // the names listed, "opened", or the error
};

void PrintTo(const FailedCallCase& c, std::ostream* out) { *out << c.name; }

class FailedCallTest : public ::testing::TestWithParam<FailedCallCase> {};

// A listing of a folder, or an open of a file, leaves no descriptor open, done or failed: a
// program that reads and exports many files would run out of them. The status of a file is
// looked at with fstat, which the C library makes as newfstatat or fstat.
TEST_P(FailedCallTest, GivesTheErrorAndLeavesNoDescriptorOpen) {
  const FailedCallCase& param = GetParam();
  const TempDir dir;
  const auto path = dir.Write("t.3do", {'4', 'O', 'D', '3'});
  const std::string reply = testing::WithinSeconds(10, [&]() -> std::string {
    std::string why;
    for (const long call : param.failing) {
      if (!testing::FailSystemCall(call, EIO, why)) return "skip: " + why;
    }
    const int before = OpenDescriptors();
    std::string result;
    if (param.request == Request::ListFolder) {
      const auto entries = SystemFileAccess().ListFolder(dir.Path(), "");
      if (!entries.ok()) {
        result = "error: " + entries.failure().message();
      } else {
        for (const FolderEntry& entry : entries.value()) result += entry.name.string();
      }
    } else {
      const auto file = SystemFileAccess().Open(path, OpenMode::Read);
      result = file.ok() ? "opened" : "error: " + file.failure().message();
    }
    const int left = OpenDescriptors() - before;
    return left == 0 ? result : result + "; " + std::to_string(left) + " descriptor(s) left open";
  });
  if (reply.starts_with("skip: ")) GTEST_SKIP() << "no filter of system calls: " << reply;
  EXPECT_EQ(reply, param.result);
}

const std::string kInputOutputError =
    "error: " + std::make_error_code(std::errc::io_error).message();

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedCallTest,
    ::testing::Values(FailedCallCase{"AListing", {}, Request::ListFolder, "t.3do"},
                      FailedCallCase{"AListingWhoseReadFails",
                                     {SYS_getdents64},
                                     Request::ListFolder,
                                     kInputOutputError},
                      FailedCallCase{"AnOpenWhoseStatusFails",
                                     {SYS_newfstatat, SYS_fstat},
                                     Request::Open,
                                     kInputOutputError}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kerbwise
