/*
 * Runs a test's body in a forked child and brings its returned text back through a pipe, so that
 * given-up privileges or a fatal signal stay out of the test process. A test user is found or made
 * while still root, before the child switches to it.
 */
#include "support/child_process.h"
#include "support/time_limit.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace kerbwise::testing {

std::string InChildProcess(const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) {
    ADD_FAILURE() << "no pipe to a child process";
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const std::string reply = body();
    const bool sent =
        write(channel[1], reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
    // Skips the exit handlers and stream buffers copied from the parent; 3 makes the parent's
    // status check fail.
    _exit(sent ? 0 : 3);
  }
  // While the parent holds this end open, the read loop below never sees end of file.
  close(channel[1]);
  std::string reply;
  char buffer[4096];
  // Drained before waitpid: a child whose reply overfills the pipe would block in write and never
  // exit.
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, got);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the child was ended by signal " << WTERMSIG(status) << " ("
                  << strsignal(WTERMSIG(status)) << ")";
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
  }
  return reply;
}

std::string WithinSeconds(unsigned seconds, const std::function<std::string()>& body) {
  return InChildProcess([&] {
    // SIGALRM ends the child by default, which the parent reports as a failure; 0 sets no limit.
    alarm(seconds);
    return body();
  });
}

// The user goes last: without root, the groups can no longer be changed.
bool BecomeNobody() {
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

namespace {

std::optional<TestUser> FoundUser(const std::string& name) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr) {
    return std::nullopt;
  }
  return TestUser{name, found->pw_uid, found->pw_gid};
}

}  // namespace

std::optional<TestUser> MadeTestUser(const std::string& name) {
  if (geteuid() != 0) return std::nullopt;
  // Tests running at the same time may make the same user, or another, at once: useradd then
  // finds the user there already, or the user list locked, and the next try finds the user.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (auto user = FoundUser(name)) return user;
    const std::string command =
        "useradd --system --user-group --no-create-home --shell "
        "/usr/sbin/nologin " +
        name + " >/dev/null 2>&1";
    // Sleeps a tenth of a second after a failed try, so 50 tries sleep 5 seconds at most.
    if (std::system(command.c_str()) != 0) usleep(100000);
  }
  return FoundUser(name);
}

bool BecomeUser(const TestUser& user) {
  return setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0;
}

}  // namespace kerbwise::testing
