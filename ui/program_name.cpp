/*
 * Supplies the program's name and version, joined at compile time from string macros.
 */
#include "ui/program_name.h"

namespace kerbwise {

QString ProgramName() { return QStringLiteral(KERBWISE_PROGRAM_NAME); }

QString ProgramNameAndVersion() {
  return QStringLiteral(KERBWISE_PROGRAM_NAME " " KERBWISE_VERSION);
}

}  // namespace kerbwise
