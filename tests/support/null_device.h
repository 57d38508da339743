#pragma once

#include <filesystem>

namespace kerbwise::testing {

// The device that takes every byte written to it and keeps none.
#ifdef _WIN32
inline const std::filesystem::path kNullDevice{"NUL"};
#else
inline const std::filesystem::path kNullDevice{"/dev/null"};
#endif

}  // namespace kerbwise::testing
