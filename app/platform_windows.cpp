#include "app/platform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

#include "app/wine_font_engine.h"

namespace kerbwise {
namespace {

bool HasStream(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

// A program with a window gets no console; started from one, it writes its answers (to --help,
// --version, or a wrong argument) there. Output sent to a file or a pipe stays where it goes.
void WriteToTheParentsConsole() {
  if (HasStream(STD_OUTPUT_HANDLE) && HasStream(STD_ERROR_HANDLE)) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!HasStream(STD_OUTPUT_HANDLE)) static_cast<void>(std::freopen("CONOUT$", "w", stdout));
  if (!HasStream(STD_ERROR_HANDLE)) static_cast<void>(std::freopen("CONOUT$", "w", stderr));
}

// Started from Explorer, or with files dropped on it, the program has no console to print to: a
// box says why it does not open the window.
void ShowRefusal(const QString& text) {
  if (HasStream(STD_ERROR_HANDLE)) return;
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()), L"Kerbwise",
              MB_OK | MB_ICONERROR);
}

// Windows always has a display.
bool NoDisplay(bool /*named*/) { return false; }

void PrepareQt() { UseFreeTypeUnderWine(); }

}  // namespace kerbwise
