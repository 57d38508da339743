#include "common/number_text.h"

#include <gtest/gtest.h>

namespace kerbwise {
namespace {

TEST(NumberText, BlankOrMinusThenDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, " 0"},
      {-0.0, " 0"},
      {250, " 250"},
      {-6, "-6"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {2.5, " 2.5"},
      {10, " 10"},
      {100, " 100"},
      {1234567, " 1234567"},
      {-2147483648.0, "-2147483648"},
      {0.1 + 0.2, " .3"},  // fifteen significant digits, as people read them
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

TEST(IntegerText, NoLeadingBlank) {
  EXPECT_EQ(IntegerText(0), "0");
  EXPECT_EQ(IntegerText(12), "12");
  EXPECT_EQ(IntegerText(-1), "-1");
}

// The journal's name tag and the export's temporary names are made of these digits.
TEST(HexText, TheLastDigitsMostSignificantFirstInLowerCase) {
  const struct {
    std::uint64_t value;
    std::size_t digits;
    const char* text;
  } cases[] = {
      {0, 8, "00000000"},
      {0xBEEF, 8, "0000beef"},
      {0xFFFFFFFFU, 8, "ffffffff"},
      {0x0123456789ABCDEFU, 16, "0123456789abcdef"},
      {0xFEDCBA9876543210U, 16, "fedcba9876543210"},
      {0x1FF, 2, "ff"},  // the digits above those asked for are left out
      {7, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HexText(c.value, c.digits), c.text) << c.text;
}

TEST(IsHexText, OnlyLowerCaseHexadecimalDigits) {
  const struct {
    const char* text;
    bool hex;
  } cases[] = {
      {"0123456789abcdef", true},
      {"", true},
      {"ABCDEF", false},
      {"12g4", false},
      {" 12", false},
      {"0x12", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsHexText(c.text), c.hex) << c.text;
}

}  // namespace
}  // namespace kerbwise
