#pragma once

#include <QStringList>
#include <optional>

#include "app/start_files.h"

namespace kerbwise {

// What the program's command line asks for. It takes a track file, a track object file or one
// of each, in any order (see TellStartFilesApart), for the window to read when it opens:
// --help prints the usage and --version the program's name and version, as the window shows
// them, on standard output, giving 0, without a window or a display; Qt's own options
// (QtOptions) are left to Qt, for the window. Any other option or argument, or files that
// cannot be told apart, prints a one-line error and the usage on standard error, giving 2.
struct CommandLineAnswer {
  std::optional<int> exitStatus;  // set when the command line was answered: the program ends
  bool namesDisplay = false;      // Qt's -platform or -display says where the window goes
  StartFiles files;               // for the window to read
};
CommandLineAnswer AnswerCommandLine(int argc, char** argv);

// Refuses, as any other argument, what Qt's application object left of the command line once
// it took its own options (QApplication::arguments()), the files aside: an option of Qt's in a
// form it does not take, as -platform=xcb, or one of X11 on another platform. Gives 2, or
// nothing when Qt took every other argument.
std::optional<int> RefuseWhatQtLeft(const QStringList& arguments, const StartFiles& files);

}  // namespace kerbwise
