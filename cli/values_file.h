#pragma once

#include <filesystem>
#include <string>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/failure.h"

namespace kerbwise {

// The whole text of the file of values at `path`, read through `files`: CannotOpen when it
// cannot be opened as a regular file, CannotRead when a read fails, with the system's reason.
Result<std::string, Failure> ReadValuesFile(FileAccess& files, const std::filesystem::path& path);

}  // namespace kerbwise
