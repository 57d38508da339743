#pragma once

#include <QString>
#include <filesystem>

namespace kerbwise::testing {

// A path in the form the core opens files with, as Qt shows it: the way back of ToPath.
QString FromPath(const std::filesystem::path& path);

}  // namespace kerbwise::testing
