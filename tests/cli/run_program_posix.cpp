/*
 * Runs a program in a forked child and collects its output through three pipes. One `poll` loop
 * feeds the input and drains both outputs together, so neither process waits forever on a full
 * pipe. The exit status is collected only after that loop.
 */
#include "cli/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace kerbwise::testing {

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, const std::string& in) {
  std::array<int, 2> input{};
  std::array<int, 2> output{};
  std::array<int, 2> error{};
  if (pipe(input.data()) != 0 || pipe(output.data()) != 0 || pipe(error.data()) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(error[1], STDERR_FILENO);
    // An extra write end of `input` left open here would keep the child from seeing the end of its
    // own input.
    for (const int end : {input[0], input[1], output[0], output[1], error[0], error[1]}) close(end);
    // The folder changes before `execv`, so a relative `program` is looked up from `folder`.
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when `execv` fails; `_exit` skips the exit handlers and stdio buffers copied
    // from the parent.
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  close(error[1]);
  // A child that stops reading its input must not stop the test with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  fcntl(input[1], F_SETFL, O_NONBLOCK);

  ProgramRun run;
  std::size_t sent = 0;
  int toChild = input[1];
  if (in.empty()) {
    close(toChild);
    toChild = -1;
  }
  // `poll` skips negative descriptors, so -1 marks a finished end.
  std::array<pollfd, 3> ends{pollfd{output[0], POLLIN, 0}, pollfd{error[0], POLLIN, 0},
                             pollfd{toChild, POLLOUT, 0}};
  while (ends[0].fd >= 0 || ends[1].fd >= 0) {
    if (poll(ends.data(), ends.size(), -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // Any event counts, since a hangup may come without POLLIN; `read` then returns 0 and the
      // end is closed.
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        close(ends[i].fd);
        ends[i].fd = -1;
        continue;
      }
      (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(got));
    }
    if (ends[2].fd >= 0 && ends[2].revents != 0) {
      const ssize_t put = write(ends[2].fd, in.data() + sent, in.size() - sent);
      if (put > 0) sent += static_cast<std::size_t>(put);
      if (put < 0 || sent == in.size()) {
        close(ends[2].fd);
        ends[2].fd = -1;
      }
    }
  }
  if (ends[2].fd >= 0) close(ends[2].fd);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace kerbwise::testing
