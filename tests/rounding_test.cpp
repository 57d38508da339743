/*
 * Checks rounding to the nearest integer, with ties going to the even one, on doubles and on
 * integer quotients, and checks division that rounds down, using tables of worked values.
 */
#include "common/rounding.h"

#include <gtest/gtest.h>

namespace kerbwise {
namespace {

TEST(RoundHalfToEven, HalvesGoToTheEvenNeighbour) {
  const struct {
    double value;
    double expected;
  } cases[] = {
      {2.5, 2.0},   {3.5, 4.0},       {0.5, 0.0},         {1.5, 2.0},    {-0.5, 0.0},
      {-1.5, -2.0}, {-2.5, -2.0},     {2.4999, 2.0},      {2.5001, 3.0}, {-2.6, -3.0},
      {7.0, 7.0},   {9842.5, 9842.0}, {29527.5, 29528.0},
  };
  // Zeros of either sign compare equal, so -0.5 may give -0.0 or 0.0.
  for (const auto& c : cases) EXPECT_EQ(RoundHalfToEven(c.value), c.expected) << c.value;
}

TEST(DivideRounding, IntegerQuotients) {
  const struct {
    // Down means toward negative infinity, where C++ division truncates toward zero: -7/2 must
    // give -4, not -3.
    std::int64_t numerator, denominator, halfToEven, down;
  } cases[] = {
      {5, 2, 2, 2},         {7, 2, 4, 3},          {-5, 2, -2, -3},        {-7, 2, -4, -4},
      {1000, 10, 100, 100}, {0, 3, 0, 0},          {-1, 19685, 0, -1},     {29527, 19685, 1, 1},
      {29528, 19685, 2, 1}, {-9842, 19685, 0, -1}, {-9843, 19685, -1, -1}, {78739, 19685, 4, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DivideRoundHalfToEven(c.numerator, c.denominator), c.halfToEven)
        << c.numerator << "/" << c.denominator;
    EXPECT_EQ(DivideRoundDown(c.numerator, c.denominator), c.down)
        << c.numerator << "/" << c.denominator;
  }
}

}  // namespace
}  // namespace kerbwise
