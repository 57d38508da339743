#include "filesystem/windows_system_path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace kerbwise {

// Windows takes a path as long as a folder's limit (MAX_PATH less 12) or longer only in its long
// form, \\?\C:\... or \\?\UNC\server\share\..., which the system uses as it stands: whole, with
// backslashes, without "." or "..". A shorter path keeps the form it was given.
std::wstring SystemPath(const std::filesystem::path& path) {
  const std::wstring& given = path.native();
  if (given.starts_with(LR"(\\?\)") || given.starts_with(LR"(\\.\)")) return given;
  std::wstring full(given.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return given;
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  if (full.size() < MAX_PATH - 12 || full.starts_with(LR"(\\.\)")) return given;
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

}  // namespace kerbwise
