#pragma once

#include <QString>
#include <filesystem>

namespace kerbwise {

// A path as Qt gives it, in the form the core opens files with, and back.
std::filesystem::path ToPath(const QString& path);
QString FromPath(const std::filesystem::path& path);

}  // namespace kerbwise
