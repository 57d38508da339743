/*
 * Converts between whole metres and the files' fixed-point units, the rounding differing by
 * direction and by kind of value.
 */
#include "trackfiles/file_unit.h"

#include <cmath>
#include <limits>

#include "common/rounding.h"

namespace kerbwise {

std::int32_t TrackLengthFromUnits(std::int32_t units) {
  return static_cast<std::int32_t>(DivideRoundHalfToEven(units, kFileUnitsPerMetre));
}

std::int32_t MetresFromUnits(std::int32_t units) {
  return static_cast<std::int32_t>(DivideRoundDown(units, kFileUnitsPerMetre));
}

std::optional<std::int32_t> UnitsFromMetres(double metres) {
  if (!std::isfinite(metres)) return std::nullopt;
  const double units = RoundHalfToEven(metres * kFileUnitsPerMetre);
  // Checked after rounding, since casting a double outside the range is undefined. Both limits are
  // exact as doubles, so 2147483647 passes and 2147483648 does not.
  if (units < std::numeric_limits<std::int32_t>::min() ||
      units > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(units);
}

}  // namespace kerbwise
