#pragma once

#include <string>
#include <vector>

namespace kerbwise::testing {

// What a program run as a child process left: its exit status and what it wrote on standard
// output and standard error.
struct ProgramRun {
  int status = -1;  // -1 when it did not exit by itself, or could not be started (`err` says why)
  std::string out;
  std::string err;
};

// Runs the program with the arguments in `folder`, with `in` on its standard input through a
// pipe and its standard output and error read through pipes.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, const std::string& in = {});

}  // namespace kerbwise::testing
