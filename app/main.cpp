// The program: the main window, run until it is closed, with Qt's own options if given, and
// reading the files given, if any; with any other argument, only the answer to --help or
// --version, or an error.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/command_line.h"
#include "app/platform.h"
#include "ui/accessibility.h"
#include "ui/main_window.h"
#include "ui/program_name.h"
#include "ui/qt_file_dialog.h"
#include "ui/qt_message_dialog.h"
#include "ui/qt_progress_dialog.h"
#include "workspace/crash_report.h"
#include "workspace/fb_workspace.h"

int main(int argc, char** argv) {
  kerbwise::ReportCrashes("kerbwise", kerbwise::CrashNotice::Window);
  if (argc > 1) kerbwise::WriteToTheParentsConsole();
  const kerbwise::CommandLineAnswer answer = kerbwise::AnswerCommandLine(argc, argv);
  if (answer.exitStatus) return *answer.exitStatus;
  if (kerbwise::NoDisplay(answer.namesDisplay)) {
    std::fputs(
        "kerbwise: no display to open the window on (neither DISPLAY nor "
        "WAYLAND_DISPLAY is set); run it from a desktop session.\n",
        stderr);
    return 1;
  }
  kerbwise::PrepareQt();
  // Takes its own options off the command line.
  QApplication application(argc, argv);
  if (const auto refused = kerbwise::RefuseWhatQtLeft(QApplication::arguments(), answer.files)) {
    return *refused;
  }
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
  // Once the window shows, so that its messages and progress come up over it.
  const auto chosen = [](const QString& file) {
    return file.isEmpty() ? std::nullopt : std::optional(kerbwise::ChosenOnCommandLine(file));
  };
  QTimer::singleShot(0, &window, [&] {
    window.OpenAtStart(chosen(answer.files.trackFile), chosen(answer.files.objectFile));
  });
  return QApplication::exec();
}
