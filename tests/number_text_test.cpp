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

}  // namespace
}  // namespace kerbwise
