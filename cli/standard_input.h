#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"

namespace kerbwise {

// The most a command takes from standard input as a track file or a track object file: far
// beyond any track's, and still a size the whole of which can be held in memory.
constexpr std::size_t kStandardInputLimit = std::size_t{256} << 20;

// The whole of standard input, or the message that says why it cannot be had: it could not be
// read, or it goes on past `limit` bytes, where the reading stops.
Result<std::vector<std::uint8_t>, std::string> ReadStandardInput(
    std::size_t limit = kStandardInputLimit);

}  // namespace kerbwise
