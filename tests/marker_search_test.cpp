#include "trackfiles/marker_search.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace kerbwise {
namespace {

constexpr std::uint32_t kWanted = 16;

struct SkipCase {
  const char* name;
  std::size_t count;
  std::vector<std::size_t> wantedAt;  // where the words equal to kWanted lie
  std::size_t expected;
};

void PrintTo(const SkipCase& c, std::ostream* out) { *out << c.name; }
const char* WidthName(CompareWidth width) {
  constexpr const char* kNames[] = {"Widest", "Bits512", "Bits256", "Baseline"};
  return kNames[static_cast<int>(width)];
}

class SkipRunsTest : public ::testing::TestWithParam<std::tuple<SkipCase, CompareWidth>> {};

// Every other word is a near miss: it differs from the one wanted in a single byte or bit, or
// shares its low half, so that a compare of fewer bits than a word would take it.
std::vector<std::uint32_t> Words(const SkipCase& c) {
  const std::uint32_t nearMisses[] = {0x00000110U, 0x01000010U, 0x10000010U, 0x00100010U,
                                      0x00000017U, 0x00000000U, 0xFFFFFFF0U, 0x10000000U};
  std::vector<std::uint32_t> words(c.count);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = nearMisses[i % 8];
  for (const std::size_t at : c.wantedAt) words[at] = kWanted;
  return words;
}

TEST_P(SkipRunsTest, StopsAtTheHighestRunHoldingTheWord) {
  const auto& [c, width] = GetParam();
  const auto words = Words(c);
  EXPECT_EQ(SkipRunsWithout(words.data(), words.size(), kWanted, width), c.expected);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<SkipCase, CompareWidth>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + WidthName(std::get<1>(info.param));
}

// Runs of 256 words are taken from the top: with 1000 words they are [744, 1000),
// [488, 744) and [232, 488), and the 232 words below are left to the caller.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkipRunsTest,
    ::testing::Combine(::testing::Values(SkipCase{"None", 1000, {}, 232},
                                         SkipCase{"TopWordOfTheTopRun", 1000, {999}, 1000},
                                         SkipCase{"BottomWordOfTheTopRun", 1000, {744}, 1000},
                                         SkipCase{"TopWordOfTheNextRun", 1000, {743}, 744},
                                         SkipCase{"InsideALowerRun", 1000, {488 + 17}, 744},
                                         SkipCase{"BottomWordOfTheLastRun", 1000, {232}, 488},
                                         SkipCase{"OnlyBelowTheRuns", 1000, {231, 0}, 232},
                                         SkipCase{"TheHighestOfTwo", 1000, {300, 900}, 1000},
                                         SkipCase{"ExactlyOneRun", 256, {0}, 256},
                                         SkipCase{"ExactlyOneRunWithout", 256, {}, 0},
                                         SkipCase{"FewerThanARun", 255, {3}, 255},
                                         SkipCase{"Empty", 0, {}, 0}),
                       ::testing::Values(CompareWidth::Widest, CompareWidth::Bits512,
                                         CompareWidth::Bits256, CompareWidth::Baseline)),
    CaseName);

class SkipRunsWidthTest : public ::testing::TestWithParam<CompareWidth> {};

// The word is found at each place of a run, whichever vector lane and load it falls in.
TEST_P(SkipRunsWidthTest, FindsTheWordAtEveryPlaceOfARun) {
  for (std::size_t at = 488; at < 744; ++at) {
    const auto words = Words({"", 1000, {at}, 0});
    EXPECT_EQ(SkipRunsWithout(words.data(), words.size(), kWanted, GetParam()), 744U) << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, SkipRunsWidthTest,
                         ::testing::Values(CompareWidth::Widest, CompareWidth::Bits512,
                                           CompareWidth::Bits256, CompareWidth::Baseline),
                         [](const auto& test) { return std::string(WidthName(test.param)); });

}  // namespace
}  // namespace kerbwise
