/*
 * Reads a path's native wide string straight into a QString.
 */
#include "support/from_path.h"

namespace kerbwise::testing {

QString FromPath(const std::filesystem::path& path) {
  return QString::fromStdWString(path.native());
}

}  // namespace kerbwise::testing
