#include "common/lenient_number.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "common/decimal_text.h"

namespace kerbwise {
namespace {

TEST(LenientNumber, TakesTheLongestLeadingNumber) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"12", 12},
      {"-6", -6},
      {"+7", 7},
      {"1 2 3", 123},
      {" \t-1\n5", -15},
      {"12.5", 12.5},
      {".5", 0.5},
      {"5.", 5},
      {"-.25", -0.25},
      {"1e3", 1000},
      {"1e12", 1e12},
      {"2.5E-10", 2.5e-10},
      {"1E-2", 0.01},
      {"2e+2", 200},
      {"1e", 1},
      {"1e+", 1},
      {"3x4", 3},
      {"1,5", 1},  // a comma ends the number whatever the locale
      {"1.2.3", 1.2},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"\r5", 0},  // only blanks, tabs and line feeds are passed over
      {"&H1F", 31},
      {"&hff", 255},
      {"&Ha", 10},
      {"&HA", 10},
      {"&O17", 15},
      {"&H19", 25},
      {"&H90", 144},
      {"&O7", 7},
      {"&O70", 56},
      {"&o8", 0},
      {"&H", 0},
      {"& H10", 16},
      {"&X12", 0},
      {"1e999", inf},
      {"-1e999", -inf},
      {"1e-999", 0},
      {"0e99999999999999999999", 0},
      {"123456789012345678901234567890", 1.2345678901234568e29},
  };
  for (const auto& c : cases) EXPECT_EQ(LenientNumber(c.text), c.value) << '"' << c.text << '"';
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
