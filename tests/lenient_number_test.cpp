#include "common/lenient_number.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "common/decimal_text.h"

namespace kerbwise {
namespace {

TEST(LenientNumber, TakesTheLongestLeadingNumberAndTellsWhetherItIsTheWholeText) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::string text;
    double value;
    bool whole;  // nothing is left after the number, and there is one
  } cases[] = {
      {"12", 12, true},
      {"-6", -6, true},
      {"+7", 7, true},
      {"1 2 3", 123, true},
      {" \t-1\n5", -15, true},
      {"12.5", 12.5, true},
      {".5", 0.5, true},
      {"5.", 5, true},
      {"-.25", -0.25, true},
      {"1e3", 1000, true},
      {"1e12", 1e12, true},
      {"2.5E-10", 2.5e-10, true},
      {"1E-2", 0.01, true},
      {"2e+2", 200, true},
      {"1e", 1, false},
      {"1e+", 1, false},
      {"3x4", 3, false},
      {"12abc", 12, false},
      {"-0", 0, true},
      {" 1 2 ", 12, true},
      {"1,5", 1, false},  // a comma ends the number whatever the locale
      {"1.2.3", 1.2, false},
      {"", 0, false},
      {"abc", 0, false},
      {"-", 0, false},
      {".", 0, false},
      {"\r5", 0, false},  // only blanks, tabs and line feeds are passed over
      {"&H1F", 31, true},
      {"&hff", 255, true},
      {"&Ha", 10, true},
      {"&HA", 10, true},
      {"&O17", 15, true},
      {"&H19", 25, true},
      {"&H90", 144, true},
      {"&O7", 7, true},
      {"&O70", 56, true},
      {"&H1G", 1, false},
      {"&O78", 7, false},
      {"&o8", 0, false},
      {"&H", 0, false},
      {"& H10", 16, true},
      {"&X12", 0, false},
      {"1e999", inf, true},
      {"-1e999", -inf, true},
      {"1e-999", 0, true},
      {"0e99999999999999999999", 0, true},
      {"123456789012345678901234567890", 1.2345678901234568e29, true},
  };
  for (const auto& c : cases) {
    const LenientReading reading = LenientNumber(c.text);
    EXPECT_EQ(reading.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(reading.whole, c.whole) << '"' << c.text << '"';
  }
}

// A text the reading takes whole is a number; one with characters left after its number, or
// with no number at all, is not, even though the reading gives it a value.
TEST(WholeLenientNumber, IsTheReadingOfATextTakenWhole) {
  const struct {
    std::string text;
    std::optional<double> value;
  } cases[] = {
      {"12", 12},
      {" 1 2 ", 12},
      {"\t-1\n5", -15},
      {"+.5", 0.5},
      {"5.", 5},
      {"1e2", 100},
      {"2.5E-1", 0.25},
      {"-0", 0.0},
      {"&H10", 16},
      {"& h f f", 255},
      {"&O17", 15},
      {"1,5", std::nullopt},
      {"12abc", std::nullopt},
      {"1e", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"&H", std::nullopt},
      {"&H1G", std::nullopt},
      {"&O8", std::nullopt},
      {"&X12", std::nullopt},
      {"1.2.3", std::nullopt},
      {"\r5", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WholeLenientNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

// The strict grammar the companion holds values to: the lenient reading's numbers, whole, with
// no exponent, nothing before or after them.
TEST(PlainDecimal, IsOneNumberWithoutAnExponentAndNothingElse) {
  const struct {
    const char* text;
    bool plain;
  } cases[] = {
      {"12", true},     {"-6", true},     {"+.5", true}, {"1.", true},   {"7.25", true},
      {"", false},      {".", false},     {"+", false},  {"1e5", false}, {"1E-2", false},
      {"1,5", false},   {"12abc", false}, {" 1", false}, {"1 ", false},  {"--1", false},
      {"1.2.3", false}, {"&H10", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainDecimal(c.text), c.plain) << '"' << c.text << '"';
}

}  // namespace
}  // namespace kerbwise
