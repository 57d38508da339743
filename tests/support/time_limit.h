#pragma once

#include <functional>
#include <string>

namespace kerbwise::testing {

// Runs `body` and gives back the text it returned. On POSIX systems it runs in a child process
// that the system ends after `seconds`, so that a body that never returns, or crashes, fails
// the test that started it instead of holding up or ending every test after it. Windows has no
// such child; there it runs in place.
std::string WithinSeconds(unsigned seconds, const std::function<std::string()>& body);

}  // namespace kerbwise::testing
