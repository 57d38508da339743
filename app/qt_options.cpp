/*
 * Declares Qt's own options to the program's parser, so that a command line holding them parses
 * without error and the help can describe them; acting on them is left to Qt.
 */
#include "app/qt_options.h"

namespace kerbwise {
namespace {

// Takes the option by value, so an entry can be built in place in the list below and handed back
// with its flag set.
QCommandLineOption Hidden(QCommandLineOption option) {
  // Only the help text leaves the option out: the parser still accepts it, where an undeclared one
  // would make parse() fail and the program end with the usage error.
  option.setFlags(QCommandLineOption::HiddenFromHelp);
  return option;
}

}  // namespace

// A third string makes an option take a value, and its absence makes it a switch. So in "-platform
// xcb" the parser consumes xcb as the value, while in "-reverse xcb" it leaves xcb as a positional
// argument, which AnswerCommandLine refuses.
QList<QCommandLineOption> QtOptions() {
  return {
      {"style", "Qt: the widget style, such as Fusion or Windows.", "style"},
      {"stylesheet", "Qt: a style sheet for the window's controls.", "file"},
      {"platform", "Qt: the platform plugin to show the window with, such as xcb or wayland.",
       "name[:options]"},
      {"platformtheme", "Qt: the platform theme, such as qt6ct.", "theme"},
      {"platformpluginpath", "Qt: the folder of the platform plugins.", "path"},
      {"plugin", "Qt: another plugin to load; may be given more than once.", "plugin"},
      {"qwindowgeometry", "Qt: the window's place on the screen, as +100+50.", "geometry"},
      {"qwindowicon", "Qt: the window's icon.", "icon"},
      {"qwindowtitle", "Qt: the window's first caption.", "title"},
      {"reverse", "Qt: lays out the controls from right to left."},
      {"session", "Qt: the session to restore, for the desktop's session manager.", "session"},
      {"display", "Qt on X11: the display to open the window on, instead of $DISPLAY.", "display"},
      Hidden({"geometry", "", "geometry"}),
      Hidden({"title", "", "title"}),
      Hidden({"icon", "", "icon"}),
      Hidden({"name", "", "name"}),
      Hidden({"visual", "", "id"}),
      Hidden({"nograb", ""}),
      Hidden({"dograb", ""}),
      Hidden({"testability", ""}),
      Hidden({"widgetcount", ""}),
      Hidden({"qmljsdebugger", "", "value"}),
  };
}

}  // namespace kerbwise
