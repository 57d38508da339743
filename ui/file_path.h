#pragma once

#include <QString>
#include <filesystem>

namespace kerbwise {

// A path as Qt gives it, in the form the core opens files with.
std::filesystem::path ToPath(const QString& path);

}  // namespace kerbwise
