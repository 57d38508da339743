/*
 * Converts through wide characters on Windows and through Qt's file name encoding elsewhere.
 */
#include "ui/file_path.h"

#include <QFile>

namespace kerbwise {

std::filesystem::path ToPath(const QString& path) {
#ifdef _WIN32
  return {path.toStdWString()};
#else
  return {QFile::encodeName(path).toStdString()};
#endif
}

}  // namespace kerbwise
