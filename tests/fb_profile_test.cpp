/*
 * Checks how a table of text cells becomes a profile to plot, and how that profile is scaled into
 * a box of pixels. Each test builds a small table through TableOf, passes it to ProfileOf and
 * reads the result directly or through a ProfileScale. The profile tests cover gaps and the choice
 * of the along axis; the scale tests cover the mapping to pixels, degenerate ranges and the way
 * back from a pixel to a record.
 */
#include "workspace/fb_profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kerbwise {
namespace {

// The cells of one record as raw text, so that a test can put in text that is no number. Values
// left out of the braces become empty strings.
struct RecordCells {
  std::string start;
  std::array<std::string, kFbValueCount> values;
};

FbTable TableOf(const std::vector<RecordCells>& records) {
  // The size counts the rows above the first record too, so the last record lands on the last row.
  FbTable table(static_cast<int>(records.size()) + kFirstRecordRow);
  for (std::size_t k = 0; k < records.size(); ++k) {
    const int row = static_cast<int>(k) + kFirstRecordRow;
    table.SetCell(row, kRecordNumberColumn, std::to_string(k + 1));
    table.SetCell(row, kStartColumn, records[k].start);
    for (int v = 0; v < kFbValueCount; ++v) {
      table.SetCell(row, kFirstValueColumn + v, records[k].values.at(static_cast<std::size_t>(v)));
    }
  }
  return table;
}

// A cell is a point of its series when the lenient reading takes its text whole, and a gap
// otherwise, whatever value the write would give it.
TEST(FbProfile, TakesTheCellsThatAreNumbersAndLeavesGapsForTheRest) {
  const struct {
    std::string text;
    std::optional<double> value;
  } cases[] = {
      {"12", 12},
      {" 1 2 ", 12},
      {"&H10", 16},
      {"1e2", 100},
      {"-0", 0.0},
      {"-7.5", -7.5},
      {"1,5", std::nullopt},
      {"12abc", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"1e999", std::nullopt},
  };
  for (const auto& c : cases) {
    const FbProfile profile = ProfileOf(TableOf({{" 0", {"1", "2", c.text, "4"}}}));
    EXPECT_EQ(profile.values[2].at(0), c.value) << '"' << c.text << '"';
    // The neighbours must keep their values: a gap stays within its own series.
    EXPECT_EQ(profile.values[0].at(0), 1);
    EXPECT_EQ(profile.values[3].at(0), 4);
  }
}

// Along the track by the starts where they grow, by the record numbers where they do not: with
// no track length every start is 0.
TEST(FbProfile, LiesAlongTheStartsOnlyWhereTheyGrow) {
  // One bad start moves the whole profile to record numbers: 0, x, 200 gives 1, 2, 3, not a
  // mixture.
  const struct {
    const char* name;
    std::vector<std::string> starts;
    std::vector<double> along;
    bool alongIsStart;
  } cases[] = {
      {"starts of a track length", {" 0", " 100", " 200"}, {0, 100, 200}, true},
      {"no track length", {" 0", " 0", " 0"}, {1, 2, 3}, false},
      {"a start that is no number", {" 0", "x", " 200"}, {1, 2, 3}, false},
      {"starts that fall", {" 0", " 200", " 100"}, {1, 2, 3}, false},
      {"one record", {" 0"}, {1}, false},
  };
  for (const auto& c : cases) {
    std::vector<RecordCells> records;
    for (const auto& start : c.starts) records.push_back({start, {"1", "1", "1", "1"}});
    const FbProfile profile = ProfileOf(TableOf(records));
    EXPECT_EQ(profile.along, c.along) << c.name;
    EXPECT_EQ(profile.alongIsStart, c.alongIsStart) << c.name;
  }
}

TEST(ProfileScale, PutsTheFirstAndLastRecordAtTheEdgesAndTheValuesInsideTheBox) {
  const FbProfile profile =
      ProfileOf(TableOf({{" 0", {"10", "20", "30", "40"}}, {" 500", {"50", "60", "70", "110"}}}));
  const PlotBox box{20, 10, 400, 100};
  const ProfileScale scale(profile, box);
  EXPECT_DOUBLE_EQ(scale.X(0), 20);
  EXPECT_DOUBLE_EQ(scale.X(500), 420);
  EXPECT_DOUBLE_EQ(scale.X(250), 220);
  // The values span 10 to 110; 5 % of room above and below.
  EXPECT_DOUBLE_EQ(scale.MetresLow(), 5);
  EXPECT_DOUBLE_EQ(scale.MetresHigh(), 115);
  // Y runs downwards, so the highest value lies at the box's top. For 60: 10 + (115 - 60) / 110 *
  // 100 = 60.
  EXPECT_DOUBLE_EQ(scale.Y(115), 10);
  EXPECT_DOUBLE_EQ(scale.Y(5), 110);
  EXPECT_DOUBLE_EQ(scale.Y(60), 60);
}

TEST(ProfileScale, GivesEqualValuesAndEmptyColumnsARangeToDrawIn) {
  // Equal values span 0, and 5 % of that is no room at all, so the range must be widened some
  // other way.
  const FbProfile flat = ProfileOf(TableOf({{" 0", {"7", "7", "7", "7"}}}));
  const ProfileScale flatScale(flat, {0, 0, 100, 100});
  EXPECT_LT(flatScale.MetresLow(), 7);
  EXPECT_GT(flatScale.MetresHigh(), 7);
  // There is no value to take a range from here, and the single record gives the along axis just
  // one position.
  const FbProfile empty = ProfileOf(TableOf({{" 0", {"", "", "", ""}}}));
  const ProfileScale emptyScale(empty, {0, 0, 100, 100});
  EXPECT_LT(emptyScale.MetresLow(), emptyScale.MetresHigh());
  EXPECT_LT(emptyScale.AlongLow(), emptyScale.AlongHigh());
}

TEST(ProfileScale, FindsTheRecordNearestToAPoint) {
  const FbProfile profile = ProfileOf(TableOf({{" 0", {"1", "1", "1", "1"}},
                                               {" 100", {"1", "1", "1", "1"}},
                                               {" 200", {"1", "1", "1", "1"}},
                                               {" 300", {"1", "1", "1", "1"}}}));
  // The records lie at x = 10, 110, 210 and 310, so the first two meet at 60: 59 gives record 0
  // and 61 gives record 1. Points outside the box take the record at that end.
  const ProfileScale scale(profile, {10, 0, 300, 50});  // 1 metre to the pixel
  const struct {
    double x;
    std::size_t record;
  } cases[] = {{-50, 0}, {10, 0}, {59, 0}, {61, 1}, {110, 1}, {250, 2}, {261, 3}, {900, 3}};
  for (const auto& c : cases) EXPECT_EQ(scale.RecordAt(c.x), c.record) << c.x;
  // A table without records has no nearest one, so the answer is empty rather than index 0.
  const FbProfile none = ProfileOf(FbTable(1));
  EXPECT_EQ(ProfileScale(none, {0, 0, 100, 100}).RecordAt(50), std::nullopt);
}

}  // namespace
}  // namespace kerbwise
