/*
 * Decodes a path's native bytes with the file-name decoding Qt uses.
 */
#include "support/from_path.h"

#include <QFile>

namespace kerbwise::testing {

QString FromPath(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

}  // namespace kerbwise::testing
