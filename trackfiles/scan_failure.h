#pragma once

#include <filesystem>
#include <system_error>

#include "trackfiles/failure.h"

namespace kerbwise {

// The failure of a scan of the file at `path` that gave `error`: Cancelled when its progress
// said stop, CannotRead otherwise.
Failure ScanFailure(const std::filesystem::path& path, std::error_code error);

}  // namespace kerbwise
