#include "support/child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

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
    _exit(sent ? 0 : 3);
  }
  close(channel[1]);
  std::string reply;
  char buffer[4096];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, got);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
  return reply;
}

bool BecomeNobody() {
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

}  // namespace kerbwise::testing
