#include "trackfiles/marker_search.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace kerbwise {
namespace {

constexpr std::uint32_t kWanted = 16;

struct NextRunCase {
  const char* name;
  std::size_t count;
  std::vector<std::size_t> wantedAt;  // where the words equal to kWanted lie
  std::size_t expected;
  std::vector<std::size_t> lanes;  // the lanes of the run found that hold kWanted
  std::size_t from = 0;
};

void PrintTo(const NextRunCase& c, std::ostream* out) { *out << c.name; }
const char* WidthName(CompareWidth width) {
  constexpr const char* kNames[] = {"Widest", "Bits512", "Bits256", "Baseline"};
  return kNames[static_cast<int>(width)];
}

class NextRunTest : public ::testing::TestWithParam<std::tuple<NextRunCase, CompareWidth>> {};

// Every other word is a near miss: it differs from the one wanted in a single byte or bit, or
// shares its low half, so that a compare of fewer bits than a word would take it. The words
// above the count, up to the end of the last run, are all the word wanted, which must count for
// nothing.
std::vector<std::uint32_t> Words(const NextRunCase& c) {
  const std::uint32_t nearMisses[] = {0x00000110U, 0x01000010U, 0x10000010U, 0x00100010U,
                                      0x00000017U, 0x00000000U, 0xFFFFFFF0U, 0x10000000U};
  std::vector<std::uint32_t> words(
      (c.count + kMarkerRunWords - 1) / kMarkerRunWords * kMarkerRunWords, kWanted);
  for (std::size_t i = 0; i < c.count; ++i) words[i] = nearMisses[i % 8];
  for (const std::size_t at : c.wantedAt) words[at] = kWanted;
  return words;
}

std::vector<std::size_t> LanesUp(const RunLanes& lanes) {
  std::vector<std::size_t> visited;
  VisitLanesUp(lanes, [&](std::size_t lane) { visited.push_back(lane); });
  return visited;
}

TEST_P(NextRunTest, StopsAtTheLowestRunHoldingTheWordWithItsLanes) {
  const auto& [c, width] = GetParam();
  const auto words = Words(c);
  RunLanes lanes{};
  EXPECT_EQ(NextRunWith(words.data(), c.from, c.count, kWanted, width, lanes), c.expected);
  if (c.expected < c.count) {
    EXPECT_EQ(LanesUp(lanes), c.lanes);
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<NextRunCase, CompareWidth>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + WidthName(std::get<1>(info.param));
}

// Runs of 256 words are counted from the start: with 1000 words they are [0, 256),
// [256, 512), [512, 768) and [768, 1000), the last ending below its 256 words.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextRunTest,
    ::testing::Combine(
        ::testing::Values(NextRunCase{"None", 1000, {}, 1000, {}},
                          NextRunCase{"BottomWordOfTheFirstRun", 1000, {0}, 0, {0}},
                          NextRunCase{"TopWordOfTheFirstRun", 1000, {255}, 0, {255}},
                          NextRunCase{"BottomWordOfTheNextRun", 1000, {256}, 256, {0}},
                          NextRunCase{"InsideAHigherRun", 1000, {512 + 17}, 512, {17}},
                          NextRunCase{"TopWordOfAWholeRun", 1000, {767}, 512, {255}},
                          NextRunCase{"InTheShortLastRun", 1000, {768, 999}, 768, {0, 231}},
                          NextRunCase{"TheLowestOfTwoRuns", 1000, {300, 900}, 256, {44}},
                          NextRunCase{"FromAHigherRun", 1000, {100, 600}, 512, {88}, 256},
                          NextRunCase{"FromTheFirstRunAboveTheCount", 1000, {100}, 1000, {}, 1024},
                          NextRunCase{"ExactlyOneRun", 256, {3, 255}, 0, {3, 255}},
                          NextRunCase{"ExactlyOneRunWithout", 256, {}, 256, {}},
                          NextRunCase{"FewerThanARun", 255, {3}, 0, {3}},
                          NextRunCase{"Empty", 0, {}, 0, {}}),
        ::testing::Values(CompareWidth::Widest, CompareWidth::Bits512, CompareWidth::Bits256,
                          CompareWidth::Baseline)),
    CaseName);

class NextRunWidthTest : public ::testing::TestWithParam<CompareWidth> {};

// The word is found at each place of a run, whichever vector lane and load it falls in, in its
// lane alone, whether the search starts at that run or below it.
TEST_P(NextRunWidthTest, FindsTheWordAtEveryPlaceOfARunInItsLane) {
  for (std::size_t at = 256; at < 512; ++at) {
    const auto words = Words({"", 1000, {at}, 0, {}});
    for (const std::size_t from : {std::size_t{0}, std::size_t{256}}) {
      RunLanes lanes{};
      EXPECT_EQ(NextRunWith(words.data(), from, 1000, kWanted, GetParam(), lanes), 256U) << at;
      EXPECT_EQ(LanesUp(lanes), std::vector<std::size_t>{at - 256}) << at;
    }
  }
}

// A run whose every word is the one wanted has all 256 lanes set.
TEST_P(NextRunWidthTest, GivesEveryLaneOfAFullRun) {
  const std::vector<std::uint32_t> words(512, kWanted);
  RunLanes lanes{};
  EXPECT_EQ(NextRunWith(words.data(), 256, 512, kWanted, GetParam(), lanes), 256U);
  std::vector<std::size_t> all(256);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  EXPECT_EQ(LanesUp(lanes), all);
}

// The scan looks at a run that holds a 16 with a bad count through these lanes only: the
// word after each lane visited is its count. Words that are not 16 are never visited, so a run
// of markers with bad counts costs one look at each marker, never a walk through its words.
TEST_P(NextRunWidthTest, ARunWithBadMarkersVisitsOnlyThem) {
  std::vector<std::uint32_t> words(1024, 0xABABABABU);
  const std::vector<std::size_t> markers{260, 261, 300, 400, 511};
  for (const std::size_t at : markers) words[at] = kWanted;
  RunLanes lanes{};
  ASSERT_EQ(NextRunWith(words.data(), 0, 1000, kWanted, GetParam(), lanes), 256U);
  std::vector<std::size_t> up;
  VisitLanesUp(lanes, [&](std::size_t lane) { up.push_back(256 + lane); });
  EXPECT_EQ(up, markers);
  std::vector<std::size_t> down;
  VisitLanesDown(lanes, [&](std::size_t lane) {
    down.push_back(256 + lane);
    return true;
  });
  EXPECT_EQ(down, std::vector<std::size_t>(markers.rbegin(), markers.rend()));
}

INSTANTIATE_TEST_SUITE_P(Widths, NextRunWidthTest,
                         ::testing::Values(CompareWidth::Widest, CompareWidth::Bits512,
                                           CompareWidth::Bits256, CompareWidth::Baseline),
                         [](const auto& test) { return std::string(WidthName(test.param)); });

// Going down, the visits stop at the first lane told to stop, from the top part to the bottom
// one.
TEST(VisitLanesDown, StopsWhenTold) {
  RunLanes lanes{};
  lanes[0] = 0b101;
  lanes[2] = std::uint64_t{1} << 63;
  lanes[3] = 1;
  std::vector<std::size_t> visited;
  VisitLanesDown(lanes, [&](std::size_t lane) {
    visited.push_back(lane);
    return lane != 2;
  });
  EXPECT_EQ(visited, (std::vector<std::size_t>{192, 191, 2}));
}

}  // namespace
}  // namespace kerbwise
