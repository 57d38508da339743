#include "support/time_limit.h"

namespace kerbwise::testing {

// Windows has no child process that the system ends after a time, as POSIX systems' fork and
// alarm make (child_process.cpp): the body runs in place.
std::string WithinSeconds(unsigned /*seconds*/, const std::function<std::string()>& body) {
  return body();
}

}  // namespace kerbwise::testing
