#pragma once

#include <functional>
#include <string>

namespace kerbwise::testing {

// The user and group that a test without privileges runs as.
constexpr unsigned kNobody = 65534;

// Runs `body` in a child process and gives back the text it returned, so that what the child
// does to itself (giving up root, mounting a disk of its own) ends with it. A child that does
// not come back whole fails the test that started it.
std::string InChildProcess(const std::function<std::string()>& body);

// For use inside InChildProcess: gives up root for nobody, with no other groups. False when the
// system refuses.
bool BecomeNobody();

}  // namespace kerbwise::testing
