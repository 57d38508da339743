/*
 * Pins down three conversions between metres and file units, 19685 to the metre, which round in
 * three different ways: lengths to the nearest metre, table values down, and metres to units half
 * to even. The cases sit right beside the rounding points and the ends of the 32-bit range.
 */
#include "trackfiles/file_unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kerbwise {
namespace {

// No tie can occur, because 19685 is odd: 29527 lies just below 1.5 metres and 29528 just above.
TEST(FileUnit, TrackLengthRoundsToNearest) {
  const struct {
    std::int32_t units, metres;
  } cases[] = {
      {100 * 19685, 100},
      {29527, 1},
      {29528, 2},
      {-9843, -1},
      {-9842, 0},
      {0, 0},
      {std::numeric_limits<std::int32_t>::max(), 109092},
      {std::numeric_limits<std::int32_t>::min(), -109092},
  };
  for (const auto& c : cases) EXPECT_EQ(TrackLengthFromUnits(c.units), c.metres) << c.units;
}

// Plain integer division would cut toward zero and give 0 for -1; here it must be -1.
TEST(FileUnit, FbValueRoundsDown) {
  const struct {
    std::int32_t units, metres;
  } cases[] = {
      {-1, -1},           {0, 0},
      {19684, 0},         {19685, 1},
      {4 * 19685 - 1, 3}, {-19685, -1},
      {-19686, -2},       {std::numeric_limits<std::int32_t>::min(), -109093},
  };
  for (const auto& c : cases) EXPECT_EQ(MetresFromUnits(c.units), c.metres) << c.units;
}

// 109093 * 19685 = 2147495705 exceeds the largest word, so there is no result. NaN needs care, as
// it compares false with both limits.
TEST(FileUnit, MetresToUnitsRoundHalfToEvenAndRefuseWhatDoesNotFit) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double metres;
    std::optional<std::int32_t> units;
  } cases[] = {
      {-1, -19685},
      {3, 3 * 19685},
      {0.5, 9842},   // 9842.5 goes to the even, lower neighbour
      {1.5, 29528},  // 29527.5 goes to the even, upper neighbour
      {12.4, 244094},
      {109092, 109092 * 19685},
      {-109092, -109092 * 19685},
      // The lowest and the highest word, as near as metres come to them.
      {std::numeric_limits<std::int32_t>::min() / 19685.0,
       std::numeric_limits<std::int32_t>::min()},
      {std::numeric_limits<std::int32_t>::max() / 19685.0,
       std::numeric_limits<std::int32_t>::max()},
      {109093, std::nullopt},
      {-109093, std::nullopt},
      {1e300, std::nullopt},
      {inf, std::nullopt},
      {-inf, std::nullopt},
      {std::nan(""), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(UnitsFromMetres(c.metres), c.units) << c.metres;
}

}  // namespace
}  // namespace kerbwise
