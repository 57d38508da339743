#include "cli/output.h"

#include <string>

#include "cli/console_output.h"

namespace kerbwise {

IoStatus PrintResult(std::string_view text) { return WriteStandardStream(stdout, text); }

void SayMessage(std::string_view message) {
  // Nothing is left to tell when standard error cannot be written.
  static_cast<void>(WriteStandardStream(stderr, "kerbwise-cli: " + std::string(message) + "\n"));
}

}  // namespace kerbwise
