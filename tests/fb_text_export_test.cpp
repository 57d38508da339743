#include "workspace/fb_text_export.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "filesystem/io_result.h"
#include "support/allocation_count.h"
#include "support/faulty_file_access.h"
#include "support/forwarding_file_access.h"
#include "support/platform.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "workspace/failure_message.h"

namespace kerbwise {
namespace {

using testing::ReadText;
using testing::TempDir;

FbTable TableOf(const std::vector<std::vector<std::string>>& values) {
  FbTable table(static_cast<int>(values.size()) + 1);
  for (std::size_t r = 0; r < values.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    table.SetCell(row, 0, "not exported");
    table.SetCell(row, 1, "either");
    for (int v = 0; v < 4; ++v) table.SetCell(row, kFirstValueColumn + v, values[r][v]);
  }
  return table;
}

TEST(ExportFb, OneLinePerRowInTableOrder) {
  const TempDir dir;
  const auto path = dir.Path() / "track.fb";
  const auto table = TableOf({{"12", "3", "145", "-6"}, {"1000", "7.25", "0", "-0.04"}});
  ASSERT_TRUE(ExportFb(SystemFileAccess(), path, table).ok());
  EXPECT_EQ(ReadText(path),
            "012.0 003.0 145.0 -006.0 \r\n"
            "1000.0 007.3 000.0 000.0 \r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.fb"});
}

// The text is allocated once, with room for all of it from the start: a text that outgrew its
// room would be moved to a room twice as large, 108 KiB for the 2048 records of one digit here.
// Values of one digit, whose FB texts are the longest for their cells, fill the room to its last
// byte.
TEST(FbExportText, IsAllocatedOnceWithRoomForAllOfIt) {
  const std::filesystem::path path = "track.fb";
  const struct {
    const char* name;
    std::vector<std::string> values;
    std::size_t line;  // the length of each line: each value's text and its space, "\r\n"
  } cases[] = {
      {"one digit", {"7", "-7", "0", "9"}, 6 + 7 + 6 + 6 + 2},
      {"longer numbers", {"1234", "-12.5", "+3", "007"}, 7 + 7 + 6 + 6 + 2},
  };
  for (const auto& c : cases) {
    const FbTable table = TableOf(std::vector(2048, c.values));
    const testing::AllocationCount allocations;
    const auto text = FbExportText(path, table);
    const std::size_t made = allocations.Made();
    ASSERT_TRUE(text.ok()) << c.name;
    EXPECT_EQ(text.value().size(), 2048 * c.line) << c.name;
    EXPECT_EQ(made, 1u) << c.name;
  }
}

TEST(ExportFb, AnEmptyTableGivesAnEmptyFile) {
  const TempDir dir;
  const auto path = dir.Path() / "track.fb";
  ASSERT_TRUE(ExportFb(SystemFileAccess(), path, FbTable(1)).ok());
  EXPECT_EQ(ReadText(path), "");
}

TEST(ExportFb, ExportingAgainReplacesTheWholeFile) {
  const TempDir dir;
  const auto path = dir.Path() / "track.fb";
  ASSERT_TRUE(
      ExportFb(SystemFileAccess(), path, TableOf({{"1", "2", "3", "4"}, {"5", "6", "7", "8"}}))
          .ok());
  ASSERT_TRUE(ExportFb(SystemFileAccess(), path, TableOf({{"9", "9", "9", "9"}})).ok());
  EXPECT_EQ(ReadText(path), "009.0 009.0 009.0 009.0 \r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.fb"});
}

TEST(ExportFb, ACellThatIsNotANumberRefusesBeforeAnyFileIsTouched) {
  const struct {
    std::string text;
    int row, column;
  } cases[] = {{"", 1, 2}, {"abc", 2, 5}, {"12abc", 2, 3}, {"1,5", 1, 4}};
  for (const auto& c : cases) {
    const TempDir dir;
    const auto path = dir.Write("track.fb", {'o', 'l', 'd'});
    auto table = TableOf({{"1", "2", "3", "4"}, {"5", "6", "7", "8"}});
    table.SetCell(c.row, c.column, c.text);
    const auto result = ExportFb(SystemFileAccess(), path, table);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.failure().kind, FailureKind::CellNotANumber);
    EXPECT_EQ(result.failure().row, c.row);
    EXPECT_EQ(result.failure().column, c.column);
    EXPECT_EQ(result.failure().cellText, c.text);
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.fb"});
  }
}

TEST(ExportFb, APlaceThatCannotTakeTheFileIsReported) {
  const TempDir dir;
  const auto table = TableOf({{"1", "2", "3", "4"}});
  for (const auto& path : {dir.Path() / "no such folder" / "t.fb", dir.Path()}) {
    const auto result = ExportFb(SystemFileAccess(), path, table);
    ASSERT_FALSE(result.ok()) << path;
    EXPECT_EQ(result.failure().kind, FailureKind::CannotExport) << path;
    EXPECT_TRUE(result.failure().systemError) << path;
  }
  EXPECT_TRUE(dir.Names().empty());
}

// The temporary file's name is of one length whatever the target's, so any name the system
// allows for the target will do.
TEST(ExportFb, TakesTheLongestNamesTheSystemAllows) {
  if (testing::LimitsWholePaths()) {
    GTEST_SKIP() << "Windows limits a whole path to 260 characters unless a program declares "
                    "long paths, which the test's own folder already nears";
  }
  for (const std::size_t length : {240, 255}) {
    const TempDir dir;
    const std::string name = std::string(length - 3, 'n') + ".fb";
    const auto result =
        ExportFb(SystemFileAccess(), dir.Path() / name, TableOf({{"1", "2", "3", "4"}}));
    ASSERT_TRUE(result.ok()) << length << ": " << result.failure().systemError.message();
    EXPECT_EQ(ReadText(dir.Path() / name), "001.0 002.0 003.0 004.0 \r\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
  }
}

void SetAge(const std::filesystem::path& path, std::chrono::minutes age) {
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}

// An export broken off leaves its temporary file behind. The next export into that folder
// removes those of its own pattern that are clearly stale, and nothing else.
TEST(ExportFb, RemovesStaleTemporaryFilesOfItsOwnPatternOnly) {
  using std::chrono::minutes;
  const struct {
    const char* name;
    minutes age;
    bool removed;
  } cases[] = {
      {".kerbwise-0123456789abcdef.tmp", minutes(11), true},
      {".kerbwise-fedcba9876543210.tmp", minutes(60 * 24 * 30), true},
      {".kerbwise-00000000000000a0.tmp", minutes(9), false},  // an export may still be at work
      {".kerbwise-89ABCDEF01234567.tmp", minutes(60), false},
      {".kerbwise-0123456789abcde.tmp", minutes(60), false},
      {".kerbwise-0123456789abcdefa.tmp", minutes(60), false},
      {".kerbwise-0123456789abcdeg.tmp", minutes(60), false},
      {".kerbwise-0123456789abcdef.tmp.fb", minutes(60), false},
      {"x.kerbwise-0123456789abcdef.tmp", minutes(60), false},
      {"kerbwise-0123456789abcdef.tmp", minutes(60), false},
  };
  const TempDir dir;
  for (const auto& c : cases) {
    SetAge(dir.Write(c.name, {'x'}), c.age);
  }
  // A folder of that pattern is no temporary file of an export. (Windows' C library cannot set
  // the time of a folder; there it is new, and kept for that reason too.)
  const auto folder = dir.Path() / ".kerbwise-1111111111111111.tmp";
  std::filesystem::create_directory(folder);
  std::error_code noFolderTimes;
  std::filesystem::last_write_time(
      folder, std::filesystem::file_time_type::clock::now() - minutes(60), noFolderTimes);
  ASSERT_TRUE(
      ExportFb(SystemFileAccess(), dir.Path() / "track.fb", TableOf({{"1", "2", "3", "4"}})).ok());
  for (const auto& c : cases) {
    EXPECT_EQ(std::filesystem::exists(dir.Path() / c.name), !c.removed) << c.name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "track.fb"));
}

// However many temporary files lie in the folder, stale or still fresh, or left under the
// names that earlier versions used, an export finds a name of its own.
// Each temporary name is ".kerbwise-", sixteen hexadecimal digits drawn at random and ".tmp":
// over 64 names, each of the sixteen digits shows (the chance that one of them does not, with
// every digit drawn fairly, is below 1 in 10 to the power 27).
TEST(ExportFb, TemporaryNamesTakeSixteenDigitsOfAllSixteenKinds) {
  const TempDir dir;
  const auto path = dir.Path() / "track.fb";
  testing::FaultyFileAccess files;
  std::set<std::string> names;
  std::set<char> digits;
  for (int exported = 0; exported < 64; ++exported) {
    files.Arm({});
    ASSERT_TRUE(ExportFb(files, path, TableOf({{"1", "2", "3", "4"}})).ok());
    for (std::size_t call = 0; call < files.Calls().size(); ++call) {
      const std::string name = PathText(files.CallPaths()[call].filename());
      if (files.Calls()[call] != testing::CallKind::Open || !name.starts_with(".kerbwise-")) {
        continue;
      }
      ASSERT_EQ(name.size(), 10 + 16 + 4u) << name;
      ASSERT_TRUE(name.ends_with(".tmp")) << name;
      const std::string drawn = name.substr(10, 16);
      ASSERT_EQ(drawn.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
      digits.insert(drawn.begin(), drawn.end());
      names.insert(name);
    }
  }
  EXPECT_EQ(names.size(), 64u);
  EXPECT_EQ(digits.size(), 16u);
}

// A folder where every temporary name drawn is taken, until `taken` have been drawn.
class TakenTemporaryNames final : public testing::ForwardingFileAccess {
 public:
  explicit TakenTemporaryNames(std::size_t taken) : taken_(taken) {}

  IoResult<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) override {
    if ((mode == OpenMode::CreateNew || mode == OpenMode::CreatePrivate) && drawn.size() < taken_) {
      drawn.push_back(PathText(path.filename()));
      return std::make_error_code(std::errc::file_exists);
    }
    return ForwardingFileAccess::Open(path, mode);
  }

  std::vector<std::string> drawn;

 private:
  std::size_t taken_;
};

// Each of the sixteen places of the name takes each of the sixteen digits, the first as much
// as the others: over 1000 names, the chance that any of the 256 pairs of a place and a digit
// does not show, with every digit drawn fairly, is below 1 in 10 to the power 25.
TEST(ExportFb, EveryPlaceOfATemporaryNameTakesAllSixteenDigits) {
  const TempDir dir;
  const auto path = dir.Path() / "track.fb";
  TakenTemporaryNames files(1000);
  ASSERT_TRUE(ExportFb(files, path, TableOf({{"1", "2", "3", "4"}})).ok());
  ASSERT_EQ(files.drawn.size(), 1000u);
  std::vector<std::set<char>> digits(16);
  for (const std::string& name : files.drawn) {
    ASSERT_EQ(name.size(), 10 + 16 + 4u) << name;
    for (std::size_t place = 0; place < digits.size(); ++place) {
      digits[place].insert(name[10 + place]);
    }
  }
  for (std::size_t place = 0; place < digits.size(); ++place) {
    EXPECT_EQ(std::string(digits[place].begin(), digits[place].end()), "0123456789abcdef")
        << "place " << place;
  }
  EXPECT_EQ(ReadText(path), "001.0 002.0 003.0 004.0 \r\n");
}

TEST(ExportFb, ManyTemporaryFilesLeftInTheFolderDoNotStopAnExport) {
  const TempDir dir;
  const auto path = dir.Path() / "track.fb";
  for (int k = 0; k < 150; ++k) {
    char name[40];
    std::snprintf(name, sizeof name, ".kerbwise-%016x.tmp", k);
    SetAge(dir.Write(name, {'x'}), std::chrono::minutes(k % 2 == 0 ? 1 : 20));
    dir.Write(".track.fb.kerbwise-" + std::to_string(k) + ".tmp", {'x'});
  }
  const auto before = dir.Names().size();
  ASSERT_TRUE(ExportFb(SystemFileAccess(), path, TableOf({{"1", "2", "3", "4"}})).ok());
  EXPECT_EQ(ReadText(path), "001.0 002.0 003.0 004.0 \r\n");
  // The 75 stale ones went; the fresh ones and the others stay; the export added its file.
  EXPECT_EQ(dir.Names().size(), before - 75 + 1);
}

// Keeping the other links would mean writing into the earlier file itself, which a failure
// half-way would leave neither old nor new. The export replaces the name it was given.
TEST(ExportFb, AnEarlierFileWithOtherHardLinksIsReplacedUnderItsNameOnly) {
  const TempDir dir;
  const auto path = dir.Write("track.fb", {'o', 'l', 'd'});
  const auto other = dir.Path() / "other.fb";
  std::filesystem::create_hard_link(path, other);
  ASSERT_TRUE(ExportFb(SystemFileAccess(), path, TableOf({{"1", "2", "3", "4"}})).ok());
  EXPECT_EQ(ReadText(path), "001.0 002.0 003.0 004.0 \r\n");
  EXPECT_EQ(ReadText(other), "old");
  EXPECT_EQ(std::filesystem::hard_link_count(path), 1u);
  EXPECT_EQ(std::filesystem::hard_link_count(other), 1u);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"other.fb", "track.fb"}));
}

}  // namespace
}  // namespace kerbwise
