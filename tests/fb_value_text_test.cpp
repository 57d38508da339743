#include "trackfiles/fb_value_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace kerbwise {
namespace {

// The text alone, and the same text put after text already there, or nothing added.
void ExpectFbText(const std::string& cell, const std::optional<std::string>& text) {
  EXPECT_EQ(FbValueText(cell), text) << '"' << cell << '"';
  std::string out = "1.0 ";
  EXPECT_EQ(AppendFbValueText(cell, out), text.has_value()) << '"' << cell << '"';
  EXPECT_EQ(out, "1.0 " + text.value_or("")) << '"' << cell << '"';
}

TEST(FbValueText, FormatsByThePattern) {
  const struct {
    std::string cell;
    std::optional<std::string> text;
  } cases[] = {
      {"12", "012.0"},
      {"3", "003.0"},
      {"145", "145.0"},
      {"-6", "-006.0"},
      {"0", "000.0"},
      {"1234", "1234.0"},
      {"-109096", "-109096.0"},
      {"7.25", "007.3"},  // half away from zero, on the decimal digits
      {"7.249", "007.2"},
      {"-7.25", "-007.3"},
      {"0.15", "000.2"},  // 0.15 is below .15 as a double; the digits decide
      {"9.95", "010.0"},
      {"999.96", "1000.0"},
      {"-0.04", "000.0"},  // rounds to zero: no minus sign
      {"-0.05", "-000.1"},
      {".5", "000.5"},
      {"5.", "005.0"},
      {"+12", "012.0"},
      {"1e3", "1000.0"},
      {"2.5E-1", "000.3"},
      {"1e-400", "000.0"},
      {"0e999999999", "000.0"},  // zero, whatever its exponent, in no more room than zero
      {"-0.0E211111111111", "000.0"},
      {"  12 ", "012.0"},
      {"0012", "012.0"},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"1,5", std::nullopt},
      {"&H10", std::nullopt},
      {"-", std::nullopt},
      {"1e400", std::nullopt},  // not a finite number
  };
  for (const auto& c : cases) ExpectFbText(c.cell, c.text);
}

// Texts at the edges of the quick way for whole metres and tenths, and just past them.
TEST(FbValueText, FormatsTextsNearWholeMetresAndTenths) {
  const std::string nines(300, '9');
  const struct {
    std::string cell;
    std::optional<std::string> text;
  } cases[] = {
      {"-0", "000.0"},
      {"+0", "000.0"},
      {"-000", "000.0"},
      {"-0.0", "000.0"},
      {"-0.1", "-000.1"},
      {"0.1", "000.1"},
      {"-00.9", "-000.9"},
      {"99", "099.0"},
      {"999", "999.0"},
      {"1000", "1000.0"},
      {"-1000.5", "-1000.5"},
      {"0007.7", "007.7"},
      {"12.30", "012.3"},  // two digits after the point: the general way, the same text
      {"12.35", "012.4"},
      {"12.05", "012.1"},
      {"\t-3.0\t", "-003.0"},
      {"2147483647", "2147483647.0"},
      {"-2147483648", "-2147483648.0"},
      {"123456789012345678901234567890", "123456789012345678901234567890.0"},
      {nines, nines + ".0"},
      {nines + "9", nines + "9.0"},                 // 301 digits: still a finite double
      {"1" + std::string(309, '0'), std::nullopt},  // 1e309: past the largest double
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"- 1", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1..2", std::nullopt},
      {"1.-", std::nullopt},
      {"1.a", std::nullopt},
      {"1a", std::nullopt},
      {"+", std::nullopt},
      {".", std::nullopt},
      {"-.", std::nullopt},
      {"1e", std::nullopt},
      {"0x1A", std::nullopt},
      {"1\n", std::nullopt},
      {"\xd9\xa3", std::nullopt},  // a digit of another script
  };
  for (const auto& c : cases) ExpectFbText(c.cell, c.text);
}

// The FB text of a number worked out on whole numbers: the digits as an integer M and the
// number of decimal places s, so that the value is M / 10^s; its tenths rounded half away from
// zero, the minus sign dropped where they are zero.
std::string ReferenceFbText(bool negative, std::uint64_t m, int places) {
  std::uint64_t tenths = m;
  for (int p = places; p < 1; ++p) tenths *= 10;
  if (places > 1) {
    std::uint64_t unit = 1;
    for (int p = 1; p < places; ++p) unit *= 10;
    tenths = (m + unit / 2) / unit;
  }
  std::string whole = std::to_string(tenths / 10);
  if (whole.size() < 3) whole.insert(0, 3 - whole.size(), '0');
  return (negative && tenths != 0 ? "-" : "") + whole + "." + std::to_string(tenths % 10);
}

// Many numbers in the forms a table or a person writes (signs, leading zeros, no digits on one
// side of the point, exponents, blanks), each against the reference.
TEST(FbValueText, AgreesWithWholeNumberArithmetic) {
  std::mt19937_64 random(20261220);
  const auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  for (int n = 0; n < 200000; ++n) {
    const int sign = static_cast<int>(random() % 3);
    const std::string whole = digits(static_cast<int>(random() % 11));
    const bool point = random() % 2 == 0;
    const std::string fraction = point ? digits(static_cast<int>(random() % 6)) : "";
    if (whole.empty() && fraction.empty()) continue;
    const int exponent = random() % 4 == 0 ? static_cast<int>(random() % 7) - 3 : 0;

    std::string cell = std::string(sign == 0   ? ""
                                   : sign == 1 ? "-"
                                               : "+") +
                       whole + (point ? "." : "") + fraction;
    if (exponent != 0 || random() % 50 == 0) cell += "e" + std::to_string(exponent);
    if (random() % 20 == 0) cell = " " + cell + "\t";

    const std::uint64_t m = std::stoull("0" + whole + fraction);
    const int places = static_cast<int>(fraction.size()) - exponent;
    ASSERT_EQ(FbValueText(cell), ReferenceFbText(sign == 1, m, places)) << '"' << cell << '"';
  }
}

}  // namespace
}  // namespace kerbwise
