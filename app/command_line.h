#pragma once

namespace kerbwise {

// Answers a command line that holds any argument at all; the program takes none for its work,
// so this never opens the window and needs no display. --help prints the usage and --version
// the program's name and version, as the window shows them, on standard output, giving 0. Any
// other option or argument prints a one-line error and the usage on standard error, giving 2.
int AnswerCommandLine(int argc, char** argv);

}  // namespace kerbwise
