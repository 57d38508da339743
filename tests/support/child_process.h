#pragma once

#include <functional>
#include <optional>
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

// A user of the system's own that a test made for itself.
struct TestUser {
  std::string name;
  unsigned uid = 0;
  unsigned gid = 0;  // the group of the user's own, made with it
};

// The test user of that name, made with useradd, with a group of its own, when it does not
// exist yet; nothing when the process is not root or the user cannot be made. The users stay
// for the next tests: tests of other processes may be using them at the same time.
std::optional<TestUser> MadeTestUser(const std::string& name);

// For use inside InChildProcess: becomes that user, with its own group and no other.
bool BecomeUser(const TestUser& user);

}  // namespace kerbwise::testing
