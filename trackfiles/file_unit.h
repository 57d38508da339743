#pragma once

#include <cstdint>
#include <optional>

namespace kerbwise {

// The fixed-point distance unit of the track files.
constexpr std::int32_t kFileUnitsPerMetre = 19685;

// A track length in file units as whole metres, rounded half to even.
std::int32_t TrackLengthFromUnits(std::int32_t units);

// An FB value in file units as whole metres, rounded towards minus infinity.
std::int32_t MetresFromUnits(std::int32_t units);

// Metres as file units, rounded half to even; nothing when the value is not finite or its
// file units do not fit a word.
std::optional<std::int32_t> UnitsFromMetres(double metres);

}  // namespace kerbwise
