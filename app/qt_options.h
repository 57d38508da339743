#pragma once

#include <QCommandLineOption>
#include <QList>

namespace kerbwise {

// The options that Qt's application object takes off the command line and acts on itself
// (QCoreApplication's, QGuiApplication's with its X11 platform's, and QApplication's), each
// written with one dash or two, its value as the next argument: the program's command line
// passes them to Qt. The help shows the ones a user may want; the X11 aliases and the switches
// for debugging Qt itself are hidden from it.
QList<QCommandLineOption> QtOptions();

}  // namespace kerbwise
