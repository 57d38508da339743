// The program and the pieces around the window: starting without a display, its command line,
// the file dialog's filters in Qt's form, paths, and twips.
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "support/from_path.h"
#include "support/window_driver.h"
#include "ui/file_path.h"
#include "ui/qt_file_dialog.h"
#include "ui/twips.h"

namespace kerbwise::testing {
namespace {

// Runs the built program as a separate process under a chosen environment and checks its exit code
// and output; other tests call the filter, path and twips conversions directly. The exit codes
// tell the cases apart: 0 for an answered question, 1 for no display, 2 for a refused command
// line. A process test sets the environment before the start, and either waits for the end or,
// where the window should stay open, reads the output and then kills the program. The tests share
// no state: each process and scale is made where it is used, and table rows arrive through QFETCH.
QProcessEnvironment WithoutDisplay() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    // A value inherited from the test run, such as QT_QPA_PLATFORM=offscreen, would let the
    // program open its window after all.
    environment.remove(name);
  }
  return environment;
}

// A platform on which the program could open its window; it would then never end.
QProcessEnvironment Offscreen() {
  QProcessEnvironment environment = WithoutDisplay();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  return environment;
}

// Qt's platform that the program holds and that opens a window here with no display: on
// Windows its own, on Linux the offscreen one.
#ifdef Q_OS_WIN
const QString kPlatform = "windows";
#else
const QString kPlatform = "offscreen";
#endif

enum class Answer { Help, Version, Error };

// How a line printed by the C library ends: in text mode, Windows' ends with a carriage return.
#ifdef Q_OS_WIN
const QString kLineEnd = "\r\n";
#else
const QString kLineEnd = "\n";
#endif

}  // namespace

// QTest runs each private slot as a test, except that a slot whose name ends in _data fills the
// table for the slot of the same name without it. The two names must change together, or QFETCH
// finds no data.
class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void saysSoInOneLineWithoutADisplay();
  void answersTheCommandLineWithoutAWindow_data();
  void answersTheCommandLineWithoutAWindow();
  void passesQtsOwnOptionsToQt_data();
  void passesQtsOwnOptionsToQt();
  void refusesWhatQtDoesNotTake_data();
  void refusesWhatQtDoesNotTake();
  void filtersInQtsForm_data();
  void filtersInQtsForm();
  void pathsGoToTheCoreAndBackUnchanged_data();
  void pathsGoToTheCoreAndBackUnchanged();
  void twipsToPixels_data();
  void twipsToPixels();
  void rectanglesThatMeetInTwipsMeetInPixels();
};

void ProgramTest::saysSoInOneLineWithoutADisplay() {
#ifdef Q_OS_WIN
  // QSKIP returns from the slot, so nothing below it runs on Windows.
  QSKIP("Windows always has a display: there the window just opens");
#endif
  QProcess program;
  program.setProcessEnvironment(WithoutDisplay());
  program.start(KERBWISE_PROGRAM, {});
  // A program that opened its window would not end by itself; the limit of 30 seconds turns that
  // into a failure instead of a hang.
  QVERIFY(program.waitForFinished(30000));
  // Qt aborts the process when it can load no platform, which would show here as a crash. A normal
  // exit with code 1 means that the program ended in an orderly way.
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 1);
  const QString said = QString::fromLocal8Bit(program.readAllStandardError());
  // One line feed, and that one at the end, together mean exactly one complete line.
  QCOMPARE(said.count('\n'), 1);
  QVERIFY(said.endsWith('\n'));
  QVERIFY2(said.contains("no display"), qPrintable(said));
  QVERIFY(program.readAllStandardOutput().isEmpty());
}

void ProgramTest::answersTheCommandLineWithoutAWindow_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<Answer>("answer");
  QTest::addColumn<QString>("named");  // what the error line names
  QTest::newRow("--help") << QStringList{"--help"} << Answer::Help << "";
  QTest::newRow("-h") << QStringList{"-h"} << Answer::Help << "";
  QTest::newRow("--version") << QStringList{"--version"} << Answer::Version << "";
  QTest::newRow("-v") << QStringList{"-v"} << Answer::Version << "";
  QTest::newRow("unknown option") << QStringList{"--open"} << Answer::Error << "open";
  QTest::newRow("unknown short option") << QStringList{"-x"} << Answer::Error << "x";
  // Qt's options come with one dash and with two, and -style takes the next argument as its value:
  // Fusion must not be read as a file name.
  QTest::newRow("Qt's options and --help")
      << QStringList{"-style", "Fusion", "--reverse", "--help"} << Answer::Help << "";
  QTest::newRow("Qt's option and --version")
      << QStringList{"-qwindowgeometry", "+10+20", "-v"} << Answer::Version << "";
  // Nothing follows -style that could be its value, so the option itself is named in the error.
  QTest::newRow("Qt's option without its value")
      << QStringList{"-style"} << Answer::Error << "-style";
  QTest::newRow("unknown option beside Qt's")
      << QStringList{"-style", "Fusion", "--open"} << Answer::Error << "open";
  QTest::newRow("a file of neither kind beside Qt's option")
      << QStringList{"-reverse", "notes.txt"} << Answer::Error << "notes.txt";
  QTest::newRow("a lone -- after Qt's option")
      << QStringList{"-reverse", "--"} << Answer::Error << "--";
  QTest::newRow("a file of neither kind") << QStringList{"notes"} << Answer::Error << "notes";
  QTest::newRow("two track object files")
      << QStringList{"a.3do", "b.3do"} << Answer::Error << "a.3do";
  // A wrong argument outweighs --help, wherever it stands: the answer is the error with code 2,
  // not the help with code 0.
  QTest::newRow("help and a file of neither kind")
      << QStringList{"--help", "notes"} << Answer::Error << "notes";
  QTest::newRow("help and the files")
      << QStringList{"a.3do", "--help", "a.trk"} << Answer::Help << "";
  QTest::newRow("a value for --version")
      << QStringList{"--version=2"} << Answer::Error << "--version";
  QTest::newRow("a lone --") << QStringList{"--"} << Answer::Error << "--";
  // After -- an argument is no longer an option, so --help counts as a file of neither kind and is
  // refused by name.
  QTest::newRow("--help after --") << QStringList{"--", "--help"} << Answer::Error << "--help";
}

void ProgramTest::answersTheCommandLineWithoutAWindow() {
  QFETCH(QStringList, arguments);
  QFETCH(Answer, answer);
  QFETCH(QString, named);
  // The version text is taken from the window's own label, so the two cannot drift apart. The
  // temporary driver, window included, is gone before the first process starts.
  const QString shown = WindowDriver().Label("Label8").text();
  // Each row runs twice. Without a display, it shows that the answer needs none; on the offscreen
  // platform, where a window could open, it shows that none does, for the program would then not
  // end in time.
  for (const QProcessEnvironment& environment : {WithoutDisplay(), Offscreen()}) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(KERBWISE_PROGRAM, arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    switch (answer) {
      case Answer::Help:
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(out.startsWith("Usage: "), qPrintable(out));
        QVERIFY2(out.contains("--help") && out.contains("--version"), qPrintable(out));
        // Names the files it takes, and what becomes of a .3do without a track length.
        QVERIFY2(out.contains("[TRACK.trk] [TRACK.3do]"), qPrintable(out));
        QVERIFY2(out.simplified().contains("a track length of 0"), qPrintable(out));
        // Says that Qt's own options are taken, and names them.
        for (const char* option : {"-style", "-platform", "-reverse", "-qwindowgeometry"}) {
          QVERIFY2(out.contains(option), qPrintable(out));
          // The option already holds one dash, so -style is looked for as "--style " here: the
          // spelling with two dashes, followed by a blank.
          QVERIFY2(out.contains(QString("-%1 ").arg(option)), qPrintable(out));
        }
        QCOMPARE(err, QString());
        break;
      case Answer::Version:
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(out, shown + kLineEnd);
        QCOMPARE(err, QString());
        break;
      case Answer::Error: {
        QCOMPARE(program.exitCode(), 2);
        QCOMPARE(out, QString());
        const QStringList lines = err.split('\n');
        // Splitting text that ends in a line feed leaves an empty last piece: "a\nb\n" gives
        // three. More than two pieces therefore means at least two whole lines, and lines[0] and
        // lines[1] exist.
        QVERIFY2(lines.size() > 2, qPrintable(err));
        QVERIFY2(lines[0].startsWith("kerbwise: "), qPrintable(err));
        QVERIFY2(lines[0].contains("'" + named + "'"), qPrintable(err));
        QVERIFY2(lines[1].startsWith("Usage: "), qPrintable(err));
        break;
      }
    }
  }
}

void ProgramTest::passesQtsOwnOptionsToQt_data() {
  QTest::addColumn<QStringList>("arguments");
  // A style that does not exist: Qt says that it takes it and uses its own instead.
  QTest::newRow("one dash") << QStringList{"-platform",   kPlatform,       "-style",
                                           "NoSuchStyle", "-reverse",      "-qwindowgeometry",
                                           "+10+20",      "-qwindowtitle", "Kerbwise at work"};
  QTest::newRow("two dashes") << QStringList{"--platform", kPlatform, "--style", "NoSuchStyle"};
  QTest::newRow("the style after =") << QStringList{"-style=NoSuchStyle", "-platform", kPlatform};
}

void ProgramTest::passesQtsOwnOptionsToQt() {
  QFETCH(QStringList, arguments);
  QProcess program;
  // -platform names where the window goes: it opens without a display.
  program.setProcessEnvironment(WithoutDisplay());
  // Merged before the start, so that readAll also returns what Qt writes to standard error.
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(KERBWISE_PROGRAM, arguments);
  QVERIFY(program.waitForStarted(30000));
  QString said;
  // Output can arrive in pieces, so it is gathered until the style's name appears. The loop also
  // ends when nothing comes for 30 seconds or the program ends; the checks below then fail with
  // what was said.
  while (!said.contains("NoSuchStyle") && program.waitForReadyRead(30000)) {
    said += QString::fromLocal8Bit(program.readAll());
  }
  // The window is open and stays so until it is closed; this one is ended here.
  const bool running = program.state() == QProcess::Running;
  // The state was noted before this, since after the kill it would no longer tell whether the
  // window had stayed open. The checks come after the kill, so a failing one leaves no program
  // behind.
  program.kill();
  program.waitForFinished(30000);
  QVERIFY2(said.contains("invalid style override 'NoSuchStyle'"), qPrintable(said));
  QVERIFY2(running, qPrintable(said));
  QVERIFY2(!said.contains("kerbwise:"), qPrintable(said));
}

void ProgramTest::refusesWhatQtDoesNotTake_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("named");
  // Here the whole argument is named, value included: -platform=offscreen on Linux. The same form
  // is accepted for -style.
  QTest::newRow("-platform with its value after =")
      << QStringList{"-platform=" + kPlatform} << "-platform=" + kPlatform;
  QTest::newRow("X11's -display on another platform")
      << QStringList{"-reverse", "-display", ":9"} << "-display";
}

void ProgramTest::refusesWhatQtDoesNotTake() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, named);
  QProcess program;
  // Where the window could open, and with -platform= unused, on the platform Qt takes then.
#ifdef Q_OS_WIN
  program.setProcessEnvironment(WithoutDisplay());
#else
  program.setProcessEnvironment(Offscreen());
#endif
  program.start(KERBWISE_PROGRAM, arguments);
  QVERIFY(program.waitForFinished(30000));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 2);
  // Qt may write lines of its own to standard error, so only the program's error and usage lines
  // are kept. Requiring exactly two of them also means that the refusal is said once.
  const QStringList lines = QString::fromLocal8Bit(program.readAllStandardError())
                                .split('\n')
                                .filter(QRegularExpression("^(kerbwise|Usage):"));
  QVERIFY2(lines.size() == 2, qPrintable(lines.join('\n')));
  QVERIFY2(lines[0].contains("'" + named + "'"), qPrintable(lines[0]));
}

void ProgramTest::filtersInQtsForm_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("qt");
  QTest::newRow("track file") << "TRK|*.trk|"
                              << "TRK (*.trk)";
  QTest::newRow("track object file") << "3DO|*.3do|"
                                     << "3DO (*.3do)";
  QTest::newRow("FB text file") << "FB|*.fb|"
                                << "FB (*.fb)";
  // The bars separate description and pattern in turn, with one more at the end; that last bar
  // must not yield an empty third filter.
  QTest::newRow("two") << "Text|*.txt|All|*.*|"
                       << "Text (*.txt);;All (*.*)";
}

void ProgramTest::filtersInQtsForm() {
  QFETCH(QString, filter);
  QFETCH(QString, qt);
  QCOMPARE(QtNameFilter(filter), qt);
}

void ProgramTest::pathsGoToTheCoreAndBackUnchanged_data() {
  QTest::addColumn<QString>("path");
  QTest::newRow("plain") << "/home/user/tracks/track1.3do";
  QTest::newRow("blanks") << "/home/user/my tracks/Long Beach.3do";
  QTest::newRow("letters beyond ASCII") << QString::fromUtf8("/home/user/pistes/Nürburg été.3do");
  // As Windows' dialog gives it, with names that no single code page holds.
  QTest::newRow("a drive and two scripts") << QString::fromUtf8("C:/Users/Zoë/Трассы/Ελλάδα.3do");
}

void ProgramTest::pathsGoToTheCoreAndBackUnchanged() {
  QFETCH(QString, path);
  QCOMPARE(FromPath(ToPath(path)), path);
  // The file name is also taken from the core's path alone and compared with what follows the last
  // slash, such as "Long Beach.3do".
  QCOMPARE(FromPath(ToPath(path).filename()), path.section('/', -1));
}

void ProgramTest::twipsToPixels_data() {
  QTest::addColumn<double>("dpi");
  QTest::addColumn<int>("twips");
  QTest::addColumn<int>("pixels");
  QTest::newRow("a pixel at 96 dpi") << 96.0 << 15 << 1;
  QTest::newRow("client width at 96 dpi") << 96.0 << 8505 << 567;
  QTest::newRow("client height at 96 dpi") << 96.0 << 6300 << 420;
  QTest::newRow("a column at 96 dpi") << 96.0 << 1000 << 67;
  QTest::newRow("an inch at 120 dpi") << 120.0 << 1440 << 120;
  // 8505 twips at 144 dpi are 850.5 pixels, so this row fixes that a half goes up, to 851.
  QTest::newRow("client width at 144 dpi") << 144.0 << 8505 << 851;
}

void ProgramTest::twipsToPixels() {
  QFETCH(double, dpi);
  QFETCH(int, twips);
  QFETCH(int, pixels);
  const Twips scale(dpi, dpi);
  QCOMPARE(scale.ToPixelsX(twips), pixels);
  QCOMPARE(scale.ToPixelsY(twips), pixels);
  // The way back starts from the whole pixels, so it need not return the twips of the row: 1000
  // twips at 96 dpi become 67 pixels, and those become 1005 twips.
  QCOMPARE(scale.FromPixelsX(pixels), qRound(pixels * 1440.0 / dpi));
}

void ProgramTest::rectanglesThatMeetInTwipsMeetInPixels() {
  const Twips scale(120, 120);  // 12 twips a pixel: 135 twips is 11.25 pixels
  // The lower edge, 810 + 285 = 1095 twips, lies at 91.25 pixels and rounds to 91, the same as the
  // top of the rectangle below. Rounding top and height separately would give 68 + 24 = 92, an
  // overlap of one pixel.
  const QRect label = scale.ToPixels(6750, 810, 1635, 285);
  const QRect below = scale.ToPixels(6750, 1095, 1635, 120);
  // QRect's bottom() is the last row inside the rectangle, one less than top plus height, hence
  // the 1.
  QCOMPARE(label.bottom() + 1, below.top());
}

}  // namespace kerbwise::testing

// Creates the application object before any slot runs; the window behind WindowDriver cannot exist
// without it.
QTEST_MAIN(kerbwise::testing::ProgramTest)
#include "program_test.moc"
