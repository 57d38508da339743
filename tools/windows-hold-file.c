// Holds a file open as another program may, a text editor or the game: for reading, sharing
// only reading, so that no one may write, rename or delete it. It holds it until it is ended.
// Used by tools/windows-zip-check.sh on an installed file.
//   windows-hold-file.exe PATH
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const HANDLE file =
      CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "could not open the file: error %lu\n", GetLastError());
    return 1;
  }
  puts("held");
  fflush(stdout);
  Sleep(INFINITE);
  return 0;
}
