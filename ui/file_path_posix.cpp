#include "ui/file_path.h"

#include <QFile>

namespace kerbwise {

// The bytes of the name in the encoding of the system's file names.
std::filesystem::path ToPath(const QString& path) {
  return {QFile::encodeName(path).toStdString()};
}

}  // namespace kerbwise
