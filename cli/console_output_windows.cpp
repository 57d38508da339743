#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "cli/console_output.h"

namespace kerbwise {
namespace {

// The console of the stream, or nothing where it goes into a file or a pipe.
HANDLE ConsoleOf(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0 ? handle : nullptr;
}

std::error_code LastError() {
  return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

}  // namespace

// A console shows text in its code page, which cannot show every name, where it takes bytes;
// it is given UTF-16 instead. Files and pipes take the UTF-8 bytes as they are.
IoStatus WriteStandardStream(std::FILE* stream, std::string_view text) {
  const HANDLE console = ConsoleOf(stream);
  if (console == nullptr) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    if (std::fflush(stream) == 0 && written) return Done{};
    return std::error_code(errno, std::generic_category());
  }
  std::fflush(stream);
  if (text.empty()) return Done{};
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (size == 0) return LastError();
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
  for (std::size_t at = 0; at < wide.size();) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(wide.size() - at);
    if (WriteConsoleW(console, wide.data() + at, count, &written, nullptr) == 0) return LastError();
    if (written == 0) return std::make_error_code(std::errc::io_error);
    at += written;
  }
  return Done{};
}

}  // namespace kerbwise
