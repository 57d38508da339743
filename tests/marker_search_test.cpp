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
  std::size_t from = 0;
};

void PrintTo(const NextRunCase& c, std::ostream* out) { *out << c.name; }
const char* WidthName(CompareWidth width) {
  constexpr const char* kNames[] = {"Widest", "Bits512", "Bits256", "Baseline"};
  return kNames[static_cast<int>(width)];
}

class NextRunTest : public ::testing::TestWithParam<std::tuple<NextRunCase, CompareWidth>> {};

// Every other word is a near miss: it differs from the one wanted in a single byte or bit, or
// shares its low half, so that a compare of fewer bits than a word would take it.
std::vector<std::uint32_t> Words(const NextRunCase& c) {
  const std::uint32_t nearMisses[] = {0x00000110U, 0x01000010U, 0x10000010U, 0x00100010U,
                                      0x00000017U, 0x00000000U, 0xFFFFFFF0U, 0x10000000U};
  std::vector<std::uint32_t> words(c.count);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = nearMisses[i % 8];
  for (const std::size_t at : c.wantedAt) words[at] = kWanted;
  return words;
}

TEST_P(NextRunTest, StopsAtTheLowestRunHoldingTheWord) {
  const auto& [c, width] = GetParam();
  const auto words = Words(c);
  EXPECT_EQ(NextRunWith(words.data(), c.from, words.size(), kWanted, width), c.expected);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<NextRunCase, CompareWidth>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + WidthName(std::get<1>(info.param));
}

// Runs of 256 words are counted from the start: with 1000 words they are [0, 256),
// [256, 512) and [512, 768), and the 232 words above are left to the caller.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextRunTest,
    ::testing::Combine(::testing::Values(NextRunCase{"None", 1000, {}, 768},
                                         NextRunCase{"BottomWordOfTheFirstRun", 1000, {0}, 0},
                                         NextRunCase{"TopWordOfTheFirstRun", 1000, {255}, 0},
                                         NextRunCase{"BottomWordOfTheNextRun", 1000, {256}, 256},
                                         NextRunCase{"InsideAHigherRun", 1000, {512 + 17}, 512},
                                         NextRunCase{"TopWordOfTheLastRun", 1000, {767}, 512},
                                         NextRunCase{"OnlyAboveTheRuns", 1000, {768, 999}, 768},
                                         NextRunCase{"TheLowestOfTwo", 1000, {300, 900}, 256},
                                         NextRunCase{"FromAHigherRun", 1000, {100, 600}, 512, 256},
                                         NextRunCase{"FromTheRest", 1000, {100}, 1000, 1024},
                                         NextRunCase{"ExactlyOneRun", 256, {255}, 0},
                                         NextRunCase{"ExactlyOneRunWithout", 256, {}, 256},
                                         NextRunCase{"FewerThanARun", 255, {3}, 0},
                                         NextRunCase{"Empty", 0, {}, 0}),
                       ::testing::Values(CompareWidth::Widest, CompareWidth::Bits512,
                                         CompareWidth::Bits256, CompareWidth::Baseline)),
    CaseName);

class NextRunWidthTest : public ::testing::TestWithParam<CompareWidth> {};

// The word is found at each place of a run, whichever vector lane and load it falls in.
TEST_P(NextRunWidthTest, FindsTheWordAtEveryPlaceOfARun) {
  for (std::size_t at = 256; at < 512; ++at) {
    const auto words = Words({"", 1000, {at}, 0});
    EXPECT_EQ(NextRunWith(words.data(), 0, words.size(), kWanted, GetParam()), 256U) << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, NextRunWidthTest,
                         ::testing::Values(CompareWidth::Widest, CompareWidth::Bits512,
                                           CompareWidth::Bits256, CompareWidth::Baseline),
                         [](const auto& test) { return std::string(WidthName(test.param)); });

}  // namespace
}  // namespace kerbwise
