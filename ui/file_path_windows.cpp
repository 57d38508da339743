#include "ui/file_path.h"

namespace kerbwise {

// Windows names files in UTF-16, as Qt holds text.
std::filesystem::path ToPath(const QString& path) { return {path.toStdWString()}; }

}  // namespace kerbwise
