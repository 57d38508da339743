#pragma once

#include <filesystem>
#include <string>

namespace kerbwise {

// The form of `path` that Windows' file calls take whatever its length: the path itself while
// it is short, its long form \\?\C:\... or \\?\UNC\server\share\... once it is as long as a
// folder's limit (MAX_PATH less 12).
std::wstring SystemPath(const std::filesystem::path& path);

}  // namespace kerbwise
