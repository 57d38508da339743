#pragma once

#include <cstdint>
#include <span>

namespace kerbwise {

// The CRC-32 of ISO-HDLC (reflected polynomial 0xEDB88320, as zip and PNG use it). The write
// journal keeps it over its own bytes, to tell a whole journal from one that was cut short.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace kerbwise
