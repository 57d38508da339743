// The Windows errors a file command can meet, each worded for its user: through the file
// system's port, a read, a write and an export that meet the error give its words.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include "filesystem/io_result.h"
#include "support/byte_image.h"
#include "support/forwarding_file_access.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "workspace/failure_message.h"
#include "workspace/fb_table.h"
#include "workspace/fb_text_export.h"

namespace kerbwise {
namespace {

using testing::TempDir;

// A file system whose opens fail with one Windows error, once armed.
class FailingOpens final : public testing::ForwardingFileAccess {
 public:
  // ERROR_SUCCESS is 0 and means unarmed: opens then reach the real files. Setting another code
  // takes effect from the next open on, so a test can prepare its files first and arm the error
  // afterwards.
  DWORD error = ERROR_SUCCESS;

  IoResult<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) override {
    // Windows error codes belong to std::system_category, so the failure compares and reads like
    // one from a real open. The cast is there because std::error_code takes an int and DWORD is
    // unsigned. The file itself is not touched.
    if (error != ERROR_SUCCESS)
      return std::error_code(static_cast<int>(error), std::system_category());
    return ForwardingFileAccess::Open(path, mode);
  }
};

// One error with the pieces of message it must lead to. A reason has to start right after a colon
// and a space, while an advice may be a fragment from anywhere in the message. An export has its
// own pair because its advice ends in "export again" where the others say "try again".
struct WordsCase {
  const char* name;
  DWORD error;
  const char* reason;        // for a read and a write
  const char* exportReason;  // for an export
  const char* advice;        // for a read and a write
  const char* exportAdvice;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WordsCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const WordsCase& c, std::ostream* out) { *out << c.name; }

// GoogleTest builds a new fixture for each case, so each starts with its own folder and with
// files_ unarmed.
class WindowsErrorWordsTest : public ::testing::TestWithParam<WordsCase> {
 protected:
  // The checks are EXPECTs, not ASSERTs, so one run reports each piece that is missing, together
  // with the whole message.
  static void ExpectWords(const Failure& failure, const char* reason, const char* advice) {
    const std::string message = FailureMessage(failure);
    // With ": " in front, words that merely occur later in the message do not pass for the reason.
    EXPECT_NE(message.find(std::string(": ") + reason), std::string::npos) << message;
    EXPECT_NE(message.find(advice), std::string::npos) << message;
    // The system's own words for the error stand in for none of ours.
    EXPECT_EQ(message.find(failure.systemError.message()), std::string::npos) << message;
  }

  const TempDir dir_;
  // Initialised after dir_, which it writes into; members are initialised in the order they are
  // declared, so dir_ has to stay above it.
  const std::filesystem::path object_ =
      dir_.Write("piste.3do", testing::TrackObjectFile().FbBlock({1, 2, 3, 4}).bytes);
  FailingOpens files_;
};

TEST_P(WindowsErrorWordsTest, AReadAWriteAndAnExportSayWhatTheErrorMeansAndWhatToDo) {
  const auto& param = GetParam();
  // The block is read while opens still work, since the write below needs one that really came
  // from this file.
  const auto block = ReadFbBlock(files_, object_);
  ASSERT_TRUE(block.ok());
  // From here on each open through files_ fails, so the read, the write and the export below all
  // meet the same error.
  files_.error = param.error;

  const auto read = ReadFbBlock(files_, object_);
  ASSERT_FALSE(read.ok());
  ExpectWords(read.failure(), param.reason, param.advice);
  // Four words, as many as the block holds, so that a difference in length cannot be what makes
  // the write fail.
  const std::vector<std::int32_t> words{0, 0, 0, 0};
  const auto written = WriteFbBlock(files_, object_, block.value(), words);
  ASSERT_FALSE(written.ok());
  ExpectWords(written.failure(), param.reason, param.advice);
  // Two rows are the header row and one record. Its value cells are all filled, so that an empty
  // cell cannot be what makes the export fail.
  FbTable table(2);
  for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
    table.SetCell(1, column, "1");
  }
  // No file of this name is in the folder, so this is the export of a new file.
  const auto exported = ExportFb(files_, dir_.Path() / "piste.fb", table);
  ASSERT_FALSE(exported.ok());
  ExpectWords(exported.failure(), param.exportReason, param.exportAdvice);
}

constexpr const char* kOtherProgram =
    "another program has the file open, such as the game or an editor";
// This and the other shared advices stop at "then ", before the point where "try again" and
// "export again" part, so one constant serves both columns.
constexpr const char* kCloseIt = "Close the file in that program, or close the program, then ";
constexpr const char* kNoSpace = "there is no space left on the disk";
constexpr const char* kFreeSpace = "Free some space on the disk, then ";
// Shared by the four errors where the share was not reached at all; kLost is for the three where a
// connection broke off. Both groups lead to the advice in kCheckNetwork.
constexpr const char* kUnreachable = "the network share it is on cannot be reached";
constexpr const char* kLost = "the connection to the network share it is on was lost";
constexpr const char* kCheckNetwork =
    "Check that the network is connected and that the computer sharing the folder is on, then ";

// The name of a case becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores. For PathNotFound the export's reason stops at the opening quote, because
// the folder named after it is a temporary one that differs from run to run.
INSTANTIATE_TEST_SUITE_P(
    Errors, WindowsErrorWordsTest,
    ::testing::Values(
        WordsCase{"SharingViolation", ERROR_SHARING_VIOLATION, kOtherProgram, kOtherProgram,
                  kCloseIt, kCloseIt},
        WordsCase{"LockViolation", ERROR_LOCK_VIOLATION, kOtherProgram, kOtherProgram, kCloseIt,
                  kCloseIt},
        WordsCase{"FileReadOnly", ERROR_FILE_READ_ONLY,
                  "the file can be read but not changed: it is read-only, or you may not change it",
                  "the file can be read but not changed: it is read-only, or you may not change it",
                  "right-click the file in File Explorer, choose Properties, clear \"Read-only\" "
                  "and choose OK; then try again.",
                  "clear \"Read-only\" and choose OK; then export again."},
        // An export's folder is what the user may not write into.
        WordsCase{"AccessDenied", ERROR_ACCESS_DENIED,
                  "Windows denies you access to it or to its folder",
                  "you are not allowed to write there: the file or its folder may be read-only",
                  "Check on the Security tab of the file's Properties, and of its folder's",
                  "Choose a place where you may write, then export again."},
        WordsCase{"DiskFull", ERROR_DISK_FULL, kNoSpace, kNoSpace, kFreeSpace, kFreeSpace},
        WordsCase{"HandleDiskFull", ERROR_HANDLE_DISK_FULL, kNoSpace, kNoSpace, kFreeSpace,
                  kFreeSpace},
        WordsCase{"WriteProtect", ERROR_WRITE_PROTECT, "the disk is write-protected",
                  "the disk is write-protected",
                  "or copy the file to another disk, then try again.",
                  "or choose a folder on another disk, then export again."},
        WordsCase{"NotReady", ERROR_NOT_READY,
                  "the drive is not ready: its disk, memory card or USB stick may have been taken "
                  "out",
                  "the drive is not ready: its disk, memory card or USB stick may have been taken "
                  "out",
                  "Put it back in and wait until Windows shows its files, then try again.",
                  "Put it back in and wait until Windows shows its files, then export again."},
        WordsCase{"PathNotFound", ERROR_PATH_NOT_FOUND,
                  "a folder on the way to it does not exist: it may have been moved, renamed or "
                  "deleted.",
                  "the folder \"", "Choose the file again, then try again.",
                  "Choose a folder that exists, then export again."},
        WordsCase{"FilenameExceedsRange", ERROR_FILENAME_EXCED_RANGE,
                  "its name, or the path of folders to it, is too long for Windows",
                  "its name, or the path of folders to it, is too long for Windows",
                  "or give it a shorter name, then try again.",
                  "or give it a shorter name, then export again."},
        WordsCase{"BadNetPath", ERROR_BAD_NETPATH, kUnreachable, kUnreachable, kCheckNetwork,
                  kCheckNetwork},
        WordsCase{"BadNetName", ERROR_BAD_NET_NAME, kUnreachable, kUnreachable, kCheckNetwork,
                  kCheckNetwork},
        WordsCase{"NetworkUnreachable", ERROR_NETWORK_UNREACHABLE, kUnreachable, kUnreachable,
                  kCheckNetwork, kCheckNetwork},
        WordsCase{"HostUnreachable", ERROR_HOST_UNREACHABLE, kUnreachable, kUnreachable,
                  kCheckNetwork, kCheckNetwork},
        WordsCase{"NetnameDeleted", ERROR_NETNAME_DELETED, kLost, kLost, kCheckNetwork,
                  kCheckNetwork},
        WordsCase{"UnexpectedNetworkError", ERROR_UNEXP_NET_ERR, kLost, kLost, kCheckNetwork,
                  kCheckNetwork},
        WordsCase{"DeviceGone", ERROR_DEV_NOT_EXIST, kLost, kLost, kCheckNetwork, kCheckNetwork},
        WordsCase{"NetworkAccessDenied", ERROR_NETWORK_ACCESS_DENIED,
                  "the network share it is on does not let you in",
                  "the network share it is on does not let you in",
                  "Ask whoever shares the folder to let you read and change it, then try again.",
                  "Ask whoever shares the folder to let you read and change it, then export "
                  "again."}),
    [](const auto& test) { return std::string(test.param.name); });

// An error with no words of its own keeps the system's.
TEST(WindowsErrorWords, AnErrorWithoutWordsOfItsOwnKeepsTheSystems) {
  // This cannot be a row of the table above: ExpectWords demands that the system's words are
  // absent, and here they must be present.
  const TempDir dir;
  const auto object =
      dir.Write("piste.3do", testing::TrackObjectFile().FbBlock({1, 2, 3, 4}).bytes);
  FailingOpens files;
  // Any code that FailureMessage has no words for would do; if this one is ever given words,
  // choose another here.
  files.error = ERROR_INVALID_FUNCTION;
  const auto read = ReadFbBlock(files, object);
  ASSERT_FALSE(read.ok());
  const std::string message = FailureMessage(read.failure());
  // The expected text is taken from the failure itself, so the check holds in whatever language
  // Windows words its errors.
  EXPECT_NE(message.find(": " + read.failure().systemError.message()), std::string::npos)
      << message;
  EXPECT_NE(message.find("Check the file, then try again."), std::string::npos) << message;
}

}  // namespace
}  // namespace kerbwise
