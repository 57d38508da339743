#include <windows.h>

#include <string>
#include <thread>

#include "cli/run_program.h"

namespace kerbwise::testing {
namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// Puts one argument into a command line so that the program's C runtime reads it back as it
// was: in quotes when it is empty or holds a blank or a quote; inside them a quote is escaped
// with a backslash, and the backslashes before a quote, or before the closing one, are doubled.
void AppendArgument(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      line.append(2 * backslashes + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// A pipe whose child's end the child inherits and whose parent's end it does not.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

bool MakePipe(Pipe& pipe, bool childReads) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  if (!CreatePipe(&pipe.read, &pipe.write, &inherited, 0)) return false;
  return SetHandleInformation(childReads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0) != 0;
}

void ReadAll(HANDLE from, std::string& into) {
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, const std::string& in) {
  // A path of the building machine, as a cross build under Wine names the program, is on
  // Wine's drive Z:.
  const std::wstring path = Wide(program.starts_with('/') ? "Z:" + program : program);
  std::wstring line;
  AppendArgument(line, path);
  for (const std::string& argument : arguments) AppendArgument(line, Wide(argument));

  Pipe input;
  Pipe output;
  Pipe error;
  if (!MakePipe(input, true) || !MakePipe(output, false) || !MakePipe(error, false)) {
    ProgramRun failed;
    failed.err = "no pipes for the program: Windows error " + std::to_string(GetLastError());
    return failed;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.read;
  startup.hStdOutput = output.write;
  startup.hStdError = error.write;
  PROCESS_INFORMATION child{};
  const std::wstring directory = Wide(folder);
  // Under Wine on a loaded machine the system has now and then failed to start a process at
  // all; the program has not run then, so starting it again tests the same. A start that
  // keeps failing says why.
  bool started = false;
  DWORD startError = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             directory.c_str(), &startup, &child) != 0;
    if (!started) startError = GetLastError();
  }
  // The child holds its own ends now; closing ours lets each pipe end when the child's does.
  for (HANDLE end : {input.read, output.write, error.write}) CloseHandle(end);
  if (!started) {
    for (HANDLE end : {input.write, output.read, error.read}) CloseHandle(end);
    ProgramRun failed;
    failed.err = "the program could not be started: Windows error " + std::to_string(startError);
    return failed;
  }

  ProgramRun run;
  // Input, output and error at once, so that a child that fills one pipe does not wait for
  // the test to empty another.
  std::thread feeder([&] {
    std::size_t sent = 0;
    DWORD put = 0;
    while (sent < in.size() && WriteFile(input.write, in.data() + sent,
                                         static_cast<DWORD>(in.size() - sent), &put, nullptr)) {
      sent += put;
    }
    CloseHandle(input.write);
  });
  std::thread errors([&] { ReadAll(error.read, run.err); });
  ReadAll(output.read, run.out);
  feeder.join();
  errors.join();
  CloseHandle(output.read);
  CloseHandle(error.read);

  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 0;
  if (GetExitCodeProcess(child.hProcess, &status)) run.status = static_cast<int>(status);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  return run;
}

}  // namespace kerbwise::testing
