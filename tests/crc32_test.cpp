#include "common/crc32.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kerbwise {
namespace {

std::uint32_t CrcOf(std::string_view text) {
  return Crc32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The check values of CRC-32/ISO-HDLC that other programs give for the same bytes.
TEST(Crc32, GivesTheStandardCheckValues) {
  const struct {
    std::string_view text;
    std::uint32_t crc;
  } cases[] = {
      {"", 0x00000000U},
      {"a", 0xE8B7BE43U},
      {"123456789", 0xCBF43926U},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339U},
  };
  for (const auto& c : cases) EXPECT_EQ(CrcOf(c.text), c.crc) << c.text;
  const std::uint8_t zeros[32] = {};
  EXPECT_EQ(Crc32(zeros), 0x190A55ADU);
}

}  // namespace
}  // namespace kerbwise
