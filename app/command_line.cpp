/*
 * Decides, before a window exists, whether the command line ends the program or lets it go on.
 * AnswerCommandLine runs the arguments through a Parser, then TellStartFilesApart, and leaves the
 * exit status unset when the window should open. RefuseWhatQtLeft comes later, once QApplication
 * has taken its options, and builds a second Parser for its usage text. Both refuse through
 * Parser::Refuse, so an application object must exist by then.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "app/platform.h"
#include "app/qt_options.h"
#include "ui/program_name.h"

namespace kerbwise {
namespace {

constexpr int kUsageError = 2;

void Print(std::FILE* stream, const QString& text) { std::fputs(qPrintable(text), stream); }

QString Unexpected(const QString& argument) {
  return QString("Unexpected argument '%1'.").arg(argument);
}

// The program's own options and Qt's; the usage names the program by the path it was run by,
// which it takes from the application object.
class Parser {
 public:
  Parser() {
    // Qt's options are words after one dash, as -style.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.setApplicationDescription(
        "Edits the FB values of a track object file (.3do) in a window.\n"
        "Run it without arguments to open the window. Given a track file (.trk), a track\n"
        "object file (.3do) or both, in any order, the window reads them as if they were\n"
        "chosen in its dialogs: the track length first, then the FB values. A .3do given\n"
        "without a .trk, or after one that could not be read, is read with a track length\n"
        "of 0, so that every record starts at 0. A file is told by its first bytes, or\n"
        "else by its name. Qt's standard options, such as -style, -platform, -reverse and\n"
        "-qwindowgeometry (below, marked Qt), are passed to Qt for the window; Qt takes\n"
        "each with one dash or two.");
    parser_.addPositionalArgument("files", "A track file, a track object file, or one of each.",
                                  "[TRACK.trk] [TRACK.3do]");
    parser_.addOption(help_);
    parser_.addOption(version_);
    parser_.addOptions(QtOptions());
  }

  QCommandLineParser& Get() { return parser_; }
  bool AsksForHelp() const { return parser_.isSet(help_); }
  bool AsksForVersion() const { return parser_.isSet(version_); }

  int Refuse(const QString& error) const {
    const QString help = parser_.helpText();
    Print(stderr, "kerbwise: " + error + "\n" + help);
    ShowRefusal(error + "\n\n" + help.section('\n', 0, 0));
    return kUsageError;
  }

 private:
  QCommandLineParser parser_;
  QCommandLineOption help_{{"h", "help"}, "Print this help and exit."};
  QCommandLineOption version_{{"v", "version"}, "Print the program's name and version and exit."};
};

// Whether Qt will take the option, written with one dash or two, with the value after it.
bool GivesWithValue(const QStringList& arguments, const QString& option) {
  // Starts past the program's path and stops one short of the end, so an option in last place,
  // with no value, does not count: with {kerbwise, -platform} the loop body does not run.
  for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == "-" + option || arguments[i] == "--" + option) return true;
  }
  return false;
}

}  // namespace

CommandLineAnswer AnswerCommandLine(int argc, char** argv) {
  if (argc <= 1) return {};
  // Without a window: a display is not needed to answer.
  const QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  Parser parser;
  // parse() only reports an error, where process() would print it and end the program itself.
  if (!parser.Get().parse(arguments)) return {parser.Refuse(parser.Get().errorText())};
  // Checked before --help, so --help with two track files is refused with 2 and prints the usage
  // on standard error.
  const auto files = TellStartFilesApart(parser.Get().positionalArguments());
  if (!files.ok()) return {parser.Refuse(files.failure())};
  // The parser takes -- silently as the end of the options, so it is looked for in the raw
  // arguments.
  if (arguments.mid(1).contains("--")) return {parser.Refuse(Unexpected("--"))};  // asks nothing
  if (parser.AsksForHelp()) {
    Print(stdout, parser.Get().helpText());
    return {0};
  }
  if (parser.AsksForVersion()) {
    Print(stdout, ProgramNameAndVersion() + "\n");
    return {0};
  }
  return {std::nullopt,
          GivesWithValue(arguments, "platform") || GivesWithValue(arguments, "display"),
          files.value()};
}

std::optional<int> RefuseWhatQtLeft(const QStringList& arguments, const StartFiles& files) {
  QStringList left = arguments.mid(1);
  // Takes out one occurrence of each name as it was typed, so lap.trk -platform=xcb leaves
  // -platform=xcb to be refused.
  for (const QString& file : {files.trackFile, files.objectFile}) {
    if (!file.isEmpty()) left.removeOne(file);
  }
  if (left.isEmpty()) return std::nullopt;
  return Parser().Refuse(
      QString("Qt does not take the argument '%1' in this form or on this platform.")
          .arg(left.first()));
}

}  // namespace kerbwise
