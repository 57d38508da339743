#pragma once

#include <cstdint>

namespace kerbwise {

// Every number in the track files is a 32-bit signed integer stored least significant byte
// first. These helpers turn bytes into words and back; only the block scan, which compares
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

// A 64-bit unsigned number in two words, the low one first, as the write journal keeps sizes
// and places.
inline std::uint64_t ReadWide(const std::uint8_t* bytes) {
  return std::uint64_t{static_cast<std::uint32_t>(ReadWord(bytes))} |
         (std::uint64_t{static_cast<std::uint32_t>(ReadWord(bytes + kWordSize))} << 32U);
}

inline void WriteWide(std::uint8_t* bytes, std::uint64_t value) {
  WriteWord(bytes, static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  WriteWord(bytes + kWordSize, static_cast<std::int32_t>(static_cast<std::uint32_t>(value >> 32U)));
}

}  // namespace kerbwise
