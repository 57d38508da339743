/*
 * Converts a filesystem path to a QString from its native form, wide characters or encoded bytes.
 */
#include "support/from_path.h"

#include <QFile>

namespace kerbwise::testing {

QString FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return QString::fromStdWString(path.native());
#else
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

}  // namespace kerbwise::testing
