#include "cli/program.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace kerbwise {

void PrepareProcess() {
  // The table and the FB text go through unchanged, carriage returns and all.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

// The arguments are UTF-8, made so from the system's UTF-16 (see wmain).
std::filesystem::path PathOfArgument(const std::string& argument) {
  return std::u8string(argument.begin(), argument.end());
}

}  // namespace kerbwise

// Windows gives the arguments in UTF-16; the narrow ones would be in the system's code page,
// which cannot name every file, so they are taken wide and made UTF-8.
int wmain(int argc, wchar_t** wideArgv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    const int length = static_cast<int>(std::wcslen(wideArgv[i]));
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wideArgv[i], length, nullptr, 0, nullptr, nullptr);
    std::string& argument = arguments.emplace_back(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wideArgv[i], length, argument.data(), size, nullptr, nullptr);
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return kerbwise::ProgramMain(argc, argv.data());
}
