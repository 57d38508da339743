#pragma once

#include <cstdint>

namespace kerbwise {

// Every number in the track files is a 32-bit signed integer stored least significant byte
// first. These two helpers turn bytes into words and back; only the block scan, which compares
// whole words as the machine loads them, has a constant of its own in the machine's order.
inline std::int32_t ReadWord(const std::uint8_t* bytes) {
  const std::uint32_t value = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8U) |
                              (std::uint32_t{bytes[2]} << 16U) | (std::uint32_t{bytes[3]} << 24U);
  return static_cast<std::int32_t>(value);
}

inline void WriteWord(std::uint8_t* bytes, std::int32_t word) {
  const auto value = static_cast<std::uint32_t>(word);
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8U);
  bytes[2] = static_cast<std::uint8_t>(value >> 16U);
  bytes[3] = static_cast<std::uint8_t>(value >> 24U);
}

constexpr int kWordSize = 4;

}  // namespace kerbwise
