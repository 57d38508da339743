#pragma once

#include <cstdio>
#include <string_view>

#include "filesystem/io_result.h"

namespace kerbwise {

// Puts UTF-8 text on standard output or standard error (`stream`) and flushes it, so that every
// name in it reads right wherever the stream goes, or gives the system's reason it could not.
IoStatus WriteStandardStream(std::FILE* stream, std::string_view text);

}  // namespace kerbwise
