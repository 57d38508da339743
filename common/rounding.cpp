/*
 * Rounds doubles and integer quotients, sending ties to the even neighbour. Both ways start from
 * the floor, so negative values follow the same steps as positive ones.
 */
#include "common/rounding.h"

#include <cmath>

namespace kerbwise {

double RoundHalfToEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  if (fraction < 0.5) return lower;
  if (fraction > 0.5) return lower + 1.0;
  // 2.5 stays at 2 and 3.5 goes up to 4; -2.5 has the floor -3, which is odd, and gives -2.
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

std::int64_t DivideRoundDown(std::int64_t numerator, std::int64_t denominator) {
  std::int64_t quotient = numerator / denominator;
  // Integer division cuts towards zero, so -7 / 2 is -3 and must step down to -4. This holds for a
  // positive denominator only.
  if (numerator % denominator != 0 && numerator < 0) --quotient;
  return quotient;
}

std::int64_t DivideRoundHalfToEven(std::int64_t numerator, std::int64_t denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  const std::int64_t lower = DivideRoundDown(numerator, denominator);
  // Doubling the remainder compares it with one half without fractions. For -5 / 2, `lower` is -3
  // and the doubled remainder 2 equals the denominator: a tie, which gives -2.
  const std::int64_t twiceRemainder = 2 * (numerator - lower * denominator);
  if (twiceRemainder < denominator) return lower;
  if (twiceRemainder > denominator) return lower + 1;
  return lower % 2 == 0 ? lower : lower + 1;
}

}  // namespace kerbwise
