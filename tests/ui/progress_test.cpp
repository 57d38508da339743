// Long reads and the wait cursor, through the real window: the progress reported between the
// scan's chunks, Cancel ending the read with nothing changed and no message, no command started
// while a read runs, the wait cursor over every command on a file, and the Qt progress dialog
// itself: shown after half a second, window-modal, with a Cancel button that stops the scan.
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/byte_image.h"
#include "support/forwarding_file_access.h"
#include "support/window_driver.h"
#include "trackfiles/scan_tuning.h"
#include "ui/grid.h"
#include "ui/qt_progress_dialog.h"

namespace kerbwise::testing {
namespace {

using std::chrono::milliseconds;
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr int kNoCursor = -1;

// A track object file with its block at the start and three of the scan's chunks after it.
std::filesystem::path WriteLongObjectFile(const WindowDriver& driver, const std::string& name) {
  return driver.WriteFile(name, TrackObjectFile()
                                    .Fill(24)
                                    .FbBlock({0, 0, 0, 0})
                                    .Fill(3 * ScanTuning::kDefaultChunkWords * 4)
                                    .bytes);
}

// The machine's file system, noting the override cursor whenever a file is opened.
class CursorWatchingFileAccess final : public ForwardingFileAccess {
 public:
  std::vector<int> cursors;

  IoResult<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) override {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    cursors.push_back(cursor != nullptr ? int(cursor->shape()) : kNoCursor);
    return ForwardingFileAccess::Open(path, mode);
  }
};

enum class Command { TrackLength, Read, Write, Export };

QProgressDialog* ShownProgressDialog(const QWidget& window) {
  for (auto* dialog : window.findChildren<QProgressDialog*>()) {
    if (dialog->isVisible()) return dialog;
  }
  return nullptr;
}

}  // namespace

class ProgressTest : public QObject {
  Q_OBJECT

 private slots:
  void longReadReportsBetweenItsChunks();
  void cancelEndsTheReadWithNothingChanged_data();
  void cancelEndsTheReadWithNothingChanged();
  void longWriteReportsAndCancelWritesNothing_data();
  void longWriteReportsAndCancelWritesNothing();
  void noCommandStartsWhileAReadRuns();
  void everyCommandOnAFileShowsTheWaitCursor_data();
  void everyCommandOnAFileShowsTheWaitCursor();
  void messagesShowWithoutTheWaitCursor();
  void qtDialogShowsAfterHalfASecond_data();
  void qtDialogShowsAfterHalfASecond();
  void qtDialogIsWindowModalAndItsCancelStopsTheScan();
  void cancelOnTheQtDialogEndsTheRead();
};

void ProgressTest::longReadReportsBetweenItsChunks() {
  WindowDriver driver;
  driver.LoadTrackLength(driver.WriteTrackFile("track1.trk", 1000));
  const auto path = WriteLongObjectFile(driver, "long.3do");
  const std::uint64_t size = std::filesystem::file_size(path);
  driver.ReadFb(path);
  QVERIFY(driver.Messages().Messages().empty());
  QCOMPARE(driver.Label("Label2").text(), QString(" 1 FB Records"));
  const ScriptedProgressDialog& progress = driver.Progress();
  QCOMPARE(progress.Texts(), std::vector<QString>{"Reading the FB values of long.3do"});
  QCOMPARE(progress.Windows(), std::vector<QWidget*>{&driver.Window()});
  // After the scan's first read from the end, then before each window below it: windows of one
  // chunk, the first down to the multiple of a chunk below it.
  constexpr std::uint64_t first = ScanTuning::kDefaultFirstReadWords * 4;
  constexpr std::uint64_t chunk = ScanTuning::kDefaultChunkWords * 4;
  const std::uint64_t firstWindow = size - first - 2 * chunk;
  const std::vector<ScriptedProgressDialog::Report> reports{
      {first, size}, {first + firstWindow, size}, {first + firstWindow + chunk, size}};
  QVERIFY(progress.Reports() == reports);
  QVERIFY(progress.ReportedWhileOpen());
  QCOMPARE(progress.Finishes(), 1);
}

void ProgressTest::cancelEndsTheReadWithNothingChanged_data() {
  QTest::addColumn<int>("report");
  QTest::newRow("at the first report") << 1;
  QTest::newRow("at the last report") << 3;
}

void ProgressTest::cancelEndsTheReadWithNothingChanged() {
  QFETCH(int, report);
  WindowDriver driver;
  const auto objectFile = driver.LoadAndRead(Records(3));
  driver.ClickCell(2, 3);
  driver.Type("5");
  driver.Press(Qt::Key_Return);
  const QStringList before = driver.State();
  driver.Progress().CancelAt(static_cast<std::size_t>(report));
  driver.ReadFb(WriteLongObjectFile(driver, "long.3do"));
  QCOMPARE(driver.Progress().Reports().size(), std::size_t(report));
  QCOMPARE(driver.Progress().Finishes(), 2);
  QVERIFY(driver.Messages().Messages().empty());
  QCOMPARE(driver.State(), before);
  QVERIFY(driver.Grid1().IsEdited(2, 3));
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  // As with any file chosen in the dialog, the file chosen last is now the long one: the export
  // proposes its name, and a write there is refused, for it does not hold the block that was
  // read. The file that was read keeps its stored words.
  const auto readBytes = ReadBytes(objectFile);
  driver.Dialog().Cancel();
  driver.Click("Command4");
  QCOMPARE(driver.Dialog().Showings().back().proposedName, QString("long.fb"));
  driver.Write();
  QCOMPARE(driver.Messages().Messages().size(), std::size_t(1));
  QVERIFY(driver.Messages().Messages().front().text.contains("long.3do"));
  QVERIFY(driver.Messages().Messages().front().text.contains("no longer holds the FB block"));
  QVERIFY(!driver.Label("Label7").isVisible());
  QVERIFY(ReadBytes(objectFile) == readBytes);
}

void ProgressTest::longWriteReportsAndCancelWritesNothing_data() {
  QTest::addColumn<int>("cancelAt");
  QTest::newRow("not stopped") << 0;
  QTest::newRow("stopped at the first report") << 1;
  QTest::newRow("stopped at the last report") << 3;
}

// The write scans the file for its block first, as a read does: a block at the start of a long
// file shows the same reports, and Cancel ends the write with nothing written and no message.
void ProgressTest::longWriteReportsAndCancelWritesNothing() {
  QFETCH(int, cancelAt);
  WindowDriver driver;
  driver.LoadTrackLength(driver.WriteTrackFile("track1.trk", 1000));
  const auto path = WriteLongObjectFile(driver, "long.3do");
  const std::uint64_t size = std::filesystem::file_size(path);
  driver.ReadFb(path);
  driver.ClickCell(1, 2);
  driver.Type("5");
  driver.Press(Qt::Key_Return);
  const auto bytes = ReadBytes(path);
  const QStringList before = driver.State();
  ScriptedProgressDialog& progress = driver.Progress();
  const std::size_t readReports = progress.Reports().size();
  if (cancelAt != 0) progress.CancelAt(readReports + static_cast<std::size_t>(cancelAt));
  driver.Write();
  QCOMPARE(progress.Texts().back(), QString("Writing the FB values to long.3do"));
  QCOMPARE(progress.Finishes(), 2);
  QVERIFY(progress.ReportedWhileOpen());
  QVERIFY(driver.Messages().Messages().empty());
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  const std::vector<ScriptedProgressDialog::Report> reads(progress.Reports().begin(),
                                                          progress.Reports().begin() + readReports);
  const std::vector<ScriptedProgressDialog::Report> writes(progress.Reports().begin() + readReports,
                                                           progress.Reports().end());
  if (cancelAt != 0) {
    QVERIFY(writes == std::vector(reads.begin(), reads.begin() + cancelAt));
    QVERIFY(ReadBytes(path) == bytes);
    QCOMPARE(driver.State(), before);
    QVERIFY(driver.Grid1().IsEdited(1, 2));
    QVERIFY(!driver.Label("Label7").isVisible());
    return;
  }
  QVERIFY(writes == reads);
  QCOMPARE(writes.back().total, size);
  auto written = bytes;
  WriteWord(&written[36], 5 * 19685);  // Forward1 of the record at 36
  QVERIFY(ReadBytes(path) == written);
  QVERIFY(!driver.Grid1().IsEdited(1, 2));
  QVERIFY(driver.Label("Label7").isVisible());
}

void ProgressTest::noCommandStartsWhileAReadRuns() {
  WindowDriver driver;
  const auto objectFile = driver.LoadAndRead(Records(3));
  const auto bytes = ReadBytes(objectFile);
  const auto showings = driver.Dialog().Showings().size();
  int clicks = 0;
  driver.Progress().OnReport([&] {
    for (const char* button : {"Command1", "Command2", "Command3", "Command4"}) {
      QVERIFY(driver.Button(button).isEnabled());
      driver.Click(button);
      ++clicks;
    }
  });
  driver.ReadFb(WriteLongObjectFile(driver, "long.3do"));
  QCOMPARE(clicks, 3 * 4);
  QCOMPARE(driver.Dialog().Showings().size(), showings + 1);  // the read's own
  QCOMPARE(driver.Progress().Texts().size(), std::size_t{2});
  QVERIFY(driver.Messages().Messages().empty());
  QVERIFY(!driver.Label("Label7").isVisible());
  QCOMPARE(ReadBytes(objectFile), bytes);
  QCOMPARE(driver.Label("Label2").text(), QString(" 1 FB Records"));
}

void ProgressTest::everyCommandOnAFileShowsTheWaitCursor_data() {
  QTest::addColumn<int>("command");
  QTest::newRow("Get Track Length") << int(Command::TrackLength);
  QTest::newRow("Read FB Values") << int(Command::Read);
  QTest::newRow("Write FB Values") << int(Command::Write);
  QTest::newRow("Export FB Values") << int(Command::Export);
}

void ProgressTest::everyCommandOnAFileShowsTheWaitCursor() {
  QFETCH(int, command);
  CursorWatchingFileAccess files;
  WindowDriver driver(files);
  driver.LoadAndRead(Records(3));
  files.cursors.clear();
  switch (static_cast<Command>(command)) {
    case Command::TrackLength:
      driver.LoadTrackLength(driver.WriteTrackFile("other.trk", 10));
      break;
    case Command::Read:
      driver.ReadFb(driver.WriteObjectFile("other.3do", Records(2)));
      break;
    case Command::Write:
      driver.Write();
      break;
    case Command::Export:
      driver.Export(driver.Dir().Path() / "track1.fb");
      break;
  }
  QVERIFY(driver.Messages().Messages().empty());
  QVERIFY(!files.cursors.empty());
  for (const int cursor : files.cursors) QCOMPARE(cursor, int(Qt::WaitCursor));
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ProgressTest::messagesShowWithoutTheWaitCursor() {
  WindowDriver driver;
  driver.LoadAndRead(Records(3));
  driver.ReadFb(driver.WriteFile("bad.3do", {'4', 'O'}));
  driver.ReadFb(driver.Dir().Path() / "missing.3do");
  QCOMPARE(driver.Messages().Messages().size(), std::size_t{2});
  for (const auto& message : driver.Messages().Messages()) QVERIFY(!message.underOverrideCursor);
}

void ProgressTest::qtDialogShowsAfterHalfASecond_data() {
  QTest::addColumn<int>("elapsed");
  QTest::addColumn<bool>("shown");
  QTest::newRow("at once") << 0 << false;
  QTest::newRow("just under half a second") << 499 << false;
  QTest::newRow("half a second") << 500 << true;
  QTest::newRow("two seconds") << 2000 << true;
}

void ProgressTest::qtDialogShowsAfterHalfASecond() {
  QFETCH(int, elapsed);
  QFETCH(bool, shown);
  milliseconds now{10'000};
  QtProgressDialog progress([&now] { return now; });
  QWidget window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  progress.Start(window, "Reading the FB values of big.3do");
  now += milliseconds(elapsed);
  QVERIFY(progress.Advance(kMiB, 4 * kMiB));
  QCOMPARE(ShownProgressDialog(window) != nullptr, shown);
  progress.Finish();
  QCOMPARE(ShownProgressDialog(window), nullptr);
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void ProgressTest::qtDialogIsWindowModalAndItsCancelStopsTheScan() {
  milliseconds now{0};
  QtProgressDialog progress([&now] { return now; });
  QWidget window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);  // as the command sets it
  progress.Start(window, "Reading the FB values of big.3do");
  now = QtProgressDialog::kShowAfter;
  QVERIFY(progress.Advance(kMiB, 4 * kMiB));
  QProgressDialog* dialog = ShownProgressDialog(window);
  QVERIFY(dialog != nullptr);
  QCOMPARE(dialog->windowModality(), Qt::WindowModal);
  QCOMPARE(dialog->parentWidget(), &window);
  QCOMPARE(dialog->labelText(), QString("Reading the FB values of big.3do"));
  QCOMPARE(double(dialog->value() - dialog->minimum()) / (dialog->maximum() - dialog->minimum()),
           0.25);
  QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
  QVERIFY(progress.Advance(2 * kMiB, 4 * kMiB));
  auto* cancel = dialog->findChild<QPushButton*>();
  QVERIFY(cancel != nullptr);
  QCOMPARE(cancel->text(), QString("Cancel"));
  QTest::mouseClick(cancel, Qt::LeftButton);
  QVERIFY(!progress.Advance(3 * kMiB, 4 * kMiB));
  progress.Finish();
  QCOMPARE(ShownProgressDialog(window), nullptr);
  QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QGuiApplication::restoreOverrideCursor();
}

void ProgressTest::cancelOnTheQtDialogEndsTheRead() {
  // Each look at the clock finds a second gone by: the dialog shows at the first report.
  milliseconds now{0};
  QtProgressDialog progress([&now] { return now += milliseconds(1000); });
  WindowDriver driver(SystemFileAccess(), &progress);
  driver.LoadAndRead(Records(3));
  const QStringList before = driver.State();
  int clicked = 0;
  QTimer user;  // presses Cancel once the dialog shows, from the events the read lets through
  connect(&user, &QTimer::timeout, [&] {
    if (QProgressDialog* dialog = ShownProgressDialog(driver.Window())) {
      QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
      ++clicked;
      user.stop();
    }
  });
  user.start(0);
  driver.ReadFb(WriteLongObjectFile(driver, "long.3do"));
  QCOMPARE(clicked, 1);
  QVERIFY(driver.Messages().Messages().empty());
  QCOMPARE(driver.State(), before);
  QCOMPARE(ShownProgressDialog(driver.Window()), nullptr);
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace kerbwise::testing

QTEST_MAIN(kerbwise::testing::ProgressTest)
#include "filesystem/io_result.h"
#include "progress_test.moc"
