#pragma once

#include <QString>

namespace kerbwise {

// What the program does on its own platform, in the order main() calls it; each platform's
// file (platform_posix.cpp, platform_windows.cpp) says what it does there.

// Before the command line is answered, when it holds arguments: sends the answers to the
// console the program was started from, where a program with a window has none of its own.
void WriteToTheParentsConsole();

// After a refused command line was printed on standard error: shows `text` where a user started
// the program with no console or stream to print to, as a file manager does.
void ShowRefusal(const QString& text);

// Whether there is no display to open the window on, unless `named`: a platform or a display
// was named on the command line.
bool NoDisplay(bool named);

// Before the application object is made: what Qt is to use on this platform.
void PrepareQt();

}  // namespace kerbwise
