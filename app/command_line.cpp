#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "ui/main_window.h"

namespace kerbwise {
namespace {

constexpr int kUsageError = 2;

void Print(std::FILE* stream, const QString& text) { std::fputs(qPrintable(text), stream); }

QString Unexpected(const QString& argument) {
  return QString("Unexpected argument '%1'.").arg(argument);
}

}  // namespace

int AnswerCommandLine(int argc, char** argv) {
  // Qt's parser takes the program's path for the usage from the application object; one
  // without a window needs no display.
  const QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  QCommandLineParser parser;
  // So that Qt's own options, such as -platform, are named whole when they are refused.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      "Edits the FB values of a track object file (.3do) in a window.\n"
      "Run it without arguments to open the window.");
  const QCommandLineOption help({"h", "help"}, "Print this help and exit.");
  const QCommandLineOption version({"v", "version"},
                                   "Print the program's name and version and exit.");
  parser.addOption(help);
  parser.addOption(version);

  QString error;
  if (!parser.parse(arguments)) {
    error = parser.errorText();
  } else if (!parser.positionalArguments().isEmpty()) {
    error = Unexpected(parser.positionalArguments().first());
  } else if (!parser.isSet(help) && !parser.isSet(version)) {
    error = Unexpected(arguments.value(1));  // a lone "--", which asks for nothing
  }
  if (!error.isEmpty()) {
    Print(stderr, "kerbwise: " + error + "\n" + parser.helpText());
    return kUsageError;
  }
  Print(stdout, parser.isSet(help) ? parser.helpText() : ProgramNameAndVersion() + "\n");
  return 0;
}

}  // namespace kerbwise
