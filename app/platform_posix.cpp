#include "app/platform.h"

#include <cstdlib>

namespace kerbwise {

// A program started from a terminal writes to it already.
void WriteToTheParentsConsole() {}

// A program started from a file manager here has its standard error in the desktop's log.
void ShowRefusal(const QString& /*text*/) {}

// Qt ends the program with a crash when it finds no display, so look first, unless a platform
// or a display was named (offscreen, for one), in the environment or on the command line.
bool NoDisplay(bool named) {
  auto unset = [](const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
  };
  return !named && unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY");
}

void PrepareQt() {}

}  // namespace kerbwise
