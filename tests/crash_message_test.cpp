// What a crash report tells the user, and the mark of a write under way that it relies on.
#include "workspace/crash_message.h"

#include <gtest/gtest.h>

#include "common/write_under_way.h"
#include "filesystem/io_result.h"
#include "support/byte_image.h"
#include "support/forwarding_file_access.h"
#include "support/temp_dir.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "workspace/failure_message.h"

namespace kerbwise {
namespace {

struct CrashCase {
  const char* name;
  // Nothing when no report could be saved.
  std::optional<std::filesystem::path> report;
  // Handed to CrashMessage as a plain value; the mark itself is tested by WriteUnderWay below.
  bool writing;
  const char* said;  // about the report
  const char* file;  // about the open file
};

// GoogleTest finds this by the argument's namespace and prints a case by its name; without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

class CrashMessageTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashMessageTest, SaysWhereTheReportIsAndWhetherTheFileWasChanged) {
  const auto& param = GetParam();
  const std::string message = CrashMessage(param.report, param.writing);
  // Position 0 means that the message opens with this sentence.
  EXPECT_EQ(message.find("Kerbwise stopped on an error that it could not recover from."), 0)
      << message;
  EXPECT_NE(message.find(param.said), std::string::npos) << message;
  EXPECT_NE(message.find(param.file), std::string::npos) << message;
  if (param.report) {
    EXPECT_NE(message.find("\"" + PathText(*param.report) + "\""), std::string::npos) << message;
  }
}

// Parts to look for, not whole messages; kNextRead leaves the end of its sentence open.
constexpr const char* kSaved = "A report of the error was saved as ";
constexpr const char* kNotSaved = "No report of the error could be saved.";
constexpr const char* kUnchanged = "No write was under way, so the open file was not changed.";
constexpr const char* kNextRead =
    "The next read of the file completes that write or drops it, from the file's write journal";

// The four pairings of report and write, as the two parts of the message must not depend on each
// other. The u8 literal makes the path from UTF-8 whatever the system's code page, so the accented
// letter must come through intact.
INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashMessageTest,
    ::testing::Values(
        CrashCase{"SavedWhileNotWriting", std::filesystem::path(u8"Temp/José/kerbwise-1.dmp"),
                  false, kSaved, kUnchanged},
        CrashCase{"SavedWhileWriting", std::filesystem::path("Temp/kerbwise-2.dmp"), true, kSaved,
                  kNextRead},
        CrashCase{"NotSavedWhileNotWriting", std::nullopt, false, kNotSaved, kUnchanged},
        CrashCase{"NotSavedWhileWriting", std::nullopt, true, kNotSaved, kNextRead}),
    [](const auto& test) { return std::string(test.param.name); });

// A file system that notes, at each open, whether a write is marked as under way.
class WatchingOpens final : public testing::ForwardingFileAccess {
 public:
  std::vector<bool> writing;

  IoResult<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) override {
    // Noted before the call is passed on, so it is the state in which the caller asked for the
    // file.
    writing.push_back(AWriteIsUnderWay());
    return ForwardingFileAccess::Open(path, mode);
  }
};

TEST(WriteUnderWay, MarksAWriteOfTheFbBlockForAsLongAsItLasts) {
  const testing::TempDir dir;
  const auto path = dir.Write("piste.3do", testing::TrackObjectFile().FbBlock({1, 2, 3, 4}).bytes);
  WatchingOpens files;
  const auto block = ReadFbBlock(files, path);
  ASSERT_TRUE(block.ok());
  const std::vector<std::int32_t> words{5, 6, 7, 8};
  ASSERT_TRUE(WriteFbBlock(files, path, block.value(), words).ok());
  // One open for the read and at least one for the write; with fewer, the loop below would check
  // nothing and still pass.
  ASSERT_GE(files.writing.size(), 2U);
  EXPECT_FALSE(files.writing.front()) << "the read";
  // Starts at 1 because the read is taken to open the file once.
  for (std::size_t open = 1; open < files.writing.size(); ++open) {
    EXPECT_TRUE(files.writing[open]) << "open " << open << " of the write";
  }
  // The mark must be gone once the write returns, or a later crash would be reported as one during
  // a write.
  EXPECT_FALSE(AWriteIsUnderWay());
}

}  // namespace
}  // namespace kerbwise
