#include "workspace/fb_text_export.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace kerbwise {
namespace {

using testing::ReadText;
using testing::TempDir;

FbTable TableOf(const std::vector<std::vector<std::string>>& values) {
  FbTable table(static_cast<int>(values.size()) + 1);
  for (int column = 0; column < kFbColumnCount; ++column) {
    table.SetCell(0, column, std::string(kFbHeaders[column]));
  }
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
    EXPECT_TRUE(result.failure().error) << path;
  }
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
}  // namespace kerbwise
