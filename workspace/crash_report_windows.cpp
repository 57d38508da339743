#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbghelp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "common/write_under_way.h"
#include "workspace/crash_message.h"
#include "workspace/crash_report.h"

namespace kerbwise {
namespace {

// The codes of the exceptions raised here: a C++ exception that nothing caught, and the crash
// that the tests ask for (an application's own codes have bit 29 set).
constexpr DWORD kUncaughtException = 0xE04B5701;
constexpr DWORD kTestCrash = 0xE04B5702;

const char* reportingProgram = "kerbwise";
CrashNotice reportingNotice = CrashNotice::StandardError;

std::wstring Wide(const std::string& text) {
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
  return wide;
}

// PROGRAM-YYYYMMDD-HHMMSS-PROCESS.dmp in the user's temporary folder.
std::filesystem::path ReportPath() {
  std::wstring folder(MAX_PATH + 1, L'\0');
  folder.resize(GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()));
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char name[128];
  std::snprintf(name, sizeof name, "%s-%04u%02u%02u-%02u%02u%02u-%lu.dmp", reportingProgram,
                now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                GetCurrentProcessId());
  return std::filesystem::path(folder) / name;
}

using MiniDumpWriter = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE,
                                     PMINIDUMP_EXCEPTION_INFORMATION,
                                     PMINIDUMP_USER_STREAM_INFORMATION,
                                     PMINIDUMP_CALLBACK_INFORMATION);

// dbghelp.dll, from the system's folder alone, is loaded for a crash only: a program that does
// not crash never loads it.
MiniDumpWriter LoadMiniDumpWriter() {
  const HMODULE dbghelp = LoadLibraryExW(L"dbghelp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (dbghelp == nullptr) return nullptr;
  // Through a function type of no arguments, as the compiler allows between function types.
  return reinterpret_cast<MiniDumpWriter>(
      reinterpret_cast<void (*)()>(GetProcAddress(dbghelp, "MiniDumpWriteDump")));
}

std::optional<std::filesystem::path> WriteReport(EXCEPTION_POINTERS* exception) {
  const MiniDumpWriter writeMiniDump = LoadMiniDumpWriter();
  if (writeMiniDump == nullptr) return std::nullopt;
  const std::filesystem::path path = ReportPath();
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  MINIDUMP_EXCEPTION_INFORMATION where{};
  where.ThreadId = GetCurrentThreadId();
  where.ExceptionPointers = exception;
  const BOOL written = writeMiniDump(GetCurrentProcess(), GetCurrentProcessId(), file,
                                     MiniDumpNormal, &where, nullptr, nullptr);
  CloseHandle(file);
  if (!written) {
    DeleteFileW(path.c_str());
    return std::nullopt;
  }
  return path;
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
  const std::string message = CrashMessage(WriteReport(exception), AWriteIsUnderWay());
  if (reportingNotice == CrashNotice::Window) {
    MessageBoxW(nullptr, Wide(message).c_str(), L"Kerbwise",
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
  } else {
    std::fprintf(stderr, "%s: %s\n", reportingProgram, message.c_str());
    std::fflush(stderr);
  }
  // The program ends, with the exception's code as its status.
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void ReportCrashes(const char* program, CrashNotice notice) {
  reportingProgram = program;
  reportingNotice = notice;
  SetUnhandledExceptionFilter(ReportCrash);
  // Raised where the exception was thrown, before the stack is unwound, so that the report
  // shows where.
  std::set_terminate(
      [] { RaiseException(kUncaughtException, EXCEPTION_NONCONTINUABLE, 0, nullptr); });
  const char* crash = std::getenv("KERBWISE_TEST_CRASH");
  if (crash != nullptr && std::strcmp(crash, program) == 0) {
    RaiseException(kTestCrash, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  }
}

}  // namespace kerbwise
