#include "common/crc32.h"

#include <array>

namespace kerbwise {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320U;

// The remainder of each byte value, so that the checksum takes a byte at a time.
constexpr std::array<std::uint32_t, 256> ByteRemainders() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t byte = 0; byte < table.size(); ++byte) {
    std::uint32_t remainder = byte;
    for (int bit = 0; bit < 8; ++bit) {
      remainder = (remainder & 1U) != 0 ? (remainder >> 1U) ^ kPolynomial : remainder >> 1U;
    }
    table[byte] = remainder;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kByteRemainders = ByteRemainders();

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const std::uint8_t byte : bytes) crc = kByteRemainders[(crc ^ byte) & 0xFFU] ^ (crc >> 8U);
  return crc ^ 0xFFFFFFFFU;
}

}  // namespace kerbwise
