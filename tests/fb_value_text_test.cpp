#include "trackfiles/fb_value_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kerbwise {
namespace {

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
  for (const auto& c : cases) EXPECT_EQ(FbValueText(c.cell), c.text) << '"' << c.cell << '"';
}

}  // namespace
}  // namespace kerbwise
