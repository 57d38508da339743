// The program: the main window, run until it is closed, with Qt's own options if given; with
// any other argument, only the answer to --help or --version, or an error.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "ui/accessibility.h"
#include "ui/main_window.h"
#include "ui/program_name.h"
#include "ui/qt_file_dialog.h"
#include "ui/qt_message_dialog.h"
#include "ui/qt_progress_dialog.h"
#include "workspace/crash_report.h"
#include "workspace/fb_workspace.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "app/wine_font_engine.h"
#endif

namespace {

// Qt ends the program with a crash when it finds no display, so look first, unless a platform
// or a display was named (offscreen, for one), in the environment or on the command line.
bool NoDisplay(bool named) {
#if defined(__unix__) && !defined(__APPLE__)
  auto unset = [](const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
  };
  return !named && unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY");
#else
  (void)named;
  return false;
#endif
}

#ifdef _WIN32
bool HasStream(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A program with a window gets no console; started from one, it writes its answers (to --help,
// --version, or a wrong argument) there. Output sent to a file or a pipe stays where it goes.
void WriteToTheParentsConsole() {
  if (HasStream(STD_OUTPUT_HANDLE) && HasStream(STD_ERROR_HANDLE)) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!HasStream(STD_OUTPUT_HANDLE)) static_cast<void>(std::freopen("CONOUT$", "w", stdout));
  if (!HasStream(STD_ERROR_HANDLE)) static_cast<void>(std::freopen("CONOUT$", "w", stderr));
}
#endif

}  // namespace

int main(int argc, char** argv) {
  kerbwise::ReportCrashes("kerbwise", kerbwise::CrashNotice::Window);
#ifdef _WIN32
  if (argc > 1) WriteToTheParentsConsole();
#endif
  const kerbwise::CommandLineAnswer answer = kerbwise::AnswerCommandLine(argc, argv);
  if (answer.exitStatus) return *answer.exitStatus;
  if (NoDisplay(answer.namesDisplay)) {
    std::fputs(
        "kerbwise: no display to open the window on (neither DISPLAY nor "
        "WAYLAND_DISPLAY is set); run it from a desktop session.\n",
        stderr);
    return 1;
  }
#ifdef _WIN32
  kerbwise::UseFreeTypeUnderWine();
#endif
  // Takes its own options off the command line.
  QApplication application(argc, argv);
  if (const auto refused = kerbwise::RefuseWhatQtLeft(QApplication::arguments())) return *refused;
  QApplication::setApplicationName(kerbwise::ProgramName());
  QApplication::setDesktopFileName(QStringLiteral(KERBWISE_APP_ID));
  kerbwise::InstallAccessibility();
  // Made before the window, so that all it refers to outlives it.
  kerbwise::FbWorkspace workspace;
  kerbwise::QtFileDialog dialog;
  kerbwise::QtMessageDialog messages;
  kerbwise::QtProgressDialog progress;
  kerbwise::MainWindow window(workspace, dialog, messages, progress);
  messages.ShowOver(window);
  window.show();
  return QApplication::exec();
}
