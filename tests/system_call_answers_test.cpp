// The machine's file access meets what its system calls can give besides data: a call that a
// signal interrupted before it did anything (EINTR), which is made again, and a write that takes
// nothing, which the write loops give up on rather than wait for ever. The system calls are
// answered so by a filter in a child process (see system_call_faults.h).
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "filesystem/file_access.h"
#include "support/child_process.h"
#include "support/io_error.h"
#include "support/system_call_faults.h"
#include "support/temp_dir.h"

namespace kerbwise {
namespace {

using testing::ErrorOf;
using testing::ReadText;
using testing::TempDir;

enum class Operation { ReadAt, WriteAt, Write };

struct AnsweredCallCase {
  const char* name;
  long call;  // the system call whose first call on the file is answered
  long answer;
  Operation operation;
  std::string result;  // the bytes read, or the file's content after the write, or the error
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

// Reads 4 bytes at 2, writes "abcd" at 2, or writes "abcd" from the start, with the file
// access's own loops.
std::string Operate(Operation operation, OpenFile& file) {
  const std::vector<std::uint8_t> abcd{'a', 'b', 'c', 'd'};
  std::vector<std::uint8_t> bytes(4);
  std::error_code error;
  switch (operation) {
    case Operation::ReadAt:
      error = ErrorOf(ReadExactly(file, 2, bytes));
      if (!error) return {bytes.begin(), bytes.end()};
      break;
    case Operation::WriteAt:
      error = ErrorOf(WriteExactly(file, 2, abcd));
      break;
    case Operation::Write:
      error = ErrorOf(WriteInOrder(file, abcd));
      break;
  }
  const std::error_code closed = ErrorOf(file.Close());
  return error ? "error: " + error.message() : closed ? "close: " + closed.message() : "";
}

class AnsweredCallTest : public ::testing::TestWithParam<AnsweredCallCase> {};

TEST_P(AnsweredCallTest, IsMadeAgainOrGivenUpOn) {
  const AnsweredCallCase& param = GetParam();
  const TempDir dir;
  const auto path = dir.Write("t.3do", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
  const std::string reply = testing::InChildProcess([&]() -> std::string {
    const OpenMode mode = param.operation == Operation::ReadAt    ? OpenMode::Read
                          : param.operation == Operation::WriteAt ? OpenMode::ReadWrite
                                                                  : OpenMode::WriteInto;
    const auto file = SystemFileAccess().Open(path, mode);
    if (!file.ok()) return file.failure().message();
    std::string why;
    if (!testing::AnswerFirstCall(param.call, DescriptorOf(path), param.answer, why)) {
      return "skip: " + why;
    }
    return Operate(param.operation, *file.value());
  });
  if (reply.starts_with("skip: ")) GTEST_SKIP() << "no filter of system calls: " << reply;
  if (param.operation == Operation::ReadAt) {
    EXPECT_EQ(reply, param.result);
    return;
  }
  if (param.result.starts_with("error: ")) {
    EXPECT_EQ(reply, param.result);
    EXPECT_EQ(ReadText(path), "0123456789");
    return;
  }
  EXPECT_EQ(reply, "");
  EXPECT_EQ(ReadText(path), param.result);
}

const std::string kStalled = "error: " + make_error_code(FileAccessError::WriteStalled).message();

INSTANTIATE_TEST_SUITE_P(
    Cases, AnsweredCallTest,
    ::testing::Values(
        AnsweredCallCase{"ReadInterrupted", SYS_pread64, -EINTR, Operation::ReadAt, "2345"},
        AnsweredCallCase{"PositionedWriteInterrupted", SYS_pwrite64, -EINTR, Operation::WriteAt,
                         "01abcd6789"},
        AnsweredCallCase{"WriteInterrupted", SYS_write, -EINTR, Operation::Write, "abcd456789"},
        AnsweredCallCase{"PositionedWriteTakesNothing", SYS_pwrite64, 0, Operation::WriteAt,
                         kStalled},
        AnsweredCallCase{"WriteTakesNothing", SYS_write, 0, Operation::Write, kStalled},
        // A read that gives nothing is the end of the file.
        AnsweredCallCase{"ReadGivesNothing", SYS_pread64, 0, Operation::ReadAt,
                         "error: " + make_error_code(FileAccessError::EndOfFile).message()}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kerbwise
