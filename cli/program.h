#pragma once

#include <filesystem>
#include <string>

namespace kerbwise {

// kerbwise-cli from its arguments, as the platform's main() hands them over (main_posix.cpp,
// main_windows.cpp); gives the exit status.
int ProgramMain(int argc, char** argv);

// What each platform does for the program, in its own file.

// Readies the process before the program runs: its standard streams, its lookups.
void PrepareProcess();

// The path an argument names.
std::filesystem::path PathOfArgument(const std::string& argument);

}  // namespace kerbwise
