#pragma once

#include <QString>

namespace kerbwise {

// The program's name, the project's own, as the window's caption, the titles of its message
// boxes and progress dialog and Qt's application name give it.
QString ProgramName();

// The program's name and version, as one line.
QString ProgramNameAndVersion();

}  // namespace kerbwise
