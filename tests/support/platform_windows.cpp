#include "support/platform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winioctl.h>

namespace kerbwise::testing {

const char* const kNullDevice = "NUL";

bool MakeSparse(const std::filesystem::path& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD unused = 0;
  // A file system that keeps no sparse files takes the whole file instead: only room is lost.
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);
  CloseHandle(file);
  return true;
}

bool LimitsWholePaths() { return true; }

bool MakesSymbolicLinks() { return false; }

}  // namespace kerbwise::testing
