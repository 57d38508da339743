#pragma once

#include <cstdint>

namespace kerbwise {

// Rounds to the nearest integer; a value exactly halfway goes to the even neighbour.
double RoundHalfToEven(double value);

// numerator / denominator rounded to the nearest integer, halves to even.
// The denominator must not be zero.
std::int64_t DivideRoundHalfToEven(std::int64_t numerator, std::int64_t denominator);

// numerator / denominator rounded towards minus infinity. The denominator must be positive.
std::int64_t DivideRoundDown(std::int64_t numerator, std::int64_t denominator);

}  // namespace kerbwise
