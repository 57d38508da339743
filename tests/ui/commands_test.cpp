// The four command buttons through the real window: each command's success and its file of
// the wrong kind, the captions, the export's proposed name, a write after an export, a
// dismissed dialog, and failures that are not of the wrong kind.
#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "support/byte_image.h"
#include "support/interrupted_write.h"
#include "support/risky_file_access.h"
#include "support/window_driver.h"
#include "ui/grid.h"
#include "ui/main_window.h"
#include "workspace/failure_message.h"
#include "workspace/fb_text_export.h"

namespace kerbwise::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = ScriptedFileDialog::Kind;

// A length is stored in units of 1/19685 metre, so 100 metres become 1968500. The product has to
// fit 32 bits, which holds up to 109092 metres.
Bytes TrackFileBytes(std::int32_t metres) { return TrackFile(metres * 19685).bytes; }

// The text the window should show for a failure, taken from the core so that the tests do not
// repeat its wording.
QString Message(const Failure& failure) { return QString::fromStdString(FailureMessage(failure)); }

// The record area of three records as a write meant it, every value 7 metres.
const std::vector<std::int32_t> kWrittenWords(12, 7 * 19685);

// A track object file beside the journal of a write, cut short, to another file of its name.
std::filesystem::path FileWithAJournalThatDoesNotFit(const WindowDriver& driver) {
  // The order makes the fault. A write to the file of three records is cut short and leaves its
  // journal; then a file of five records takes the same name while the journal stays. A read now
  // finds a journal that speaks of another file.
  const auto path = driver.WriteObjectFile("replaced.3do", Records(3));
  CutShortWrite(path, kWrittenWords, 4);
  return driver.WriteObjectFile("replaced.3do", Records(5));
}

// What a command changes: the other lines of the window's state stay as they were.
QStringList Changed(const QStringList& before, const QStringList& after) {
  // Compares line by line, in the order of the later state. A line that changed appears once with
  // its new text: "current cell: 0, 5" becoming "current cell: 2, 5" gives just the second. A line
  // that vanished with nothing in its place is not listed.
  QStringList changed;
  for (const QString& line : after) {
    if (!before.contains(line)) changed << line;
  }
  return changed;
}

}  // namespace

// These tests drive the real window and look at its widgets, with scripted dialogs and recorded
// messages. Each slot, and each row of a _data function, makes its own WindowDriver, so files,
// window and messages start afresh.
class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void trackLength_data();
  void trackLength();
  void trackLengthOfTheWrongKind_data();
  void trackLengthOfTheWrongKind();
  void secondTrackLengthReplacesTheCaption();
  void trackLengthOfTheWrongKindAfterAGoodOne();
  void read();
  void readOfTheWrongKind_data();
  void readOfTheWrongKind();
  void captionAfterTwoReads();
  void readCompletesAWriteThatWasCutShort();
  void write();
  void writeWithoutAJournalSaysSoAfterDone();
  void writeToAFileOfTheWrongKind_data();
  void writeToAFileOfTheWrongKind();
  void exportWritesTheValues();
  void exportProposesTheTitleBeforeItsFirstPoint_data();
  void exportProposesTheTitleBeforeItsFirstPoint();
  void readExportThenWriteLeavesTheObjectFileUntouched();
  void cancelChangesNothing_data();
  void cancelChangesNothing();
  void otherFailuresShowTheirMessageAndChangeNothing_data();
  void otherFailuresShowTheirMessageAndChangeNothing();
  void aValueThatWouldPlantAnotherBlockIsRefusedInPlainWords_data();
  void aValueThatWouldPlantAnotherBlockIsRefusedInPlainWords();
  void aValueIsWrittenAsTheLenientReadingTakesItWholeOrRefused_data();
  void aValueIsWrittenAsTheLenientReadingTakesItWholeOrRefused();
  void filesGivenAtStartAreReadAsIfChosen_data();
  void filesGivenAtStartAreReadAsIfChosen();
};

// The label leaves a place for the sign: a blank before 250 and before 0, a minus before 3. A
// length of zero or below is accepted and shown like the others.
void CommandsTest::trackLength_data() {
  QTest::addColumn<int>("metres");
  QTest::addColumn<QString>("label");
  QTest::newRow("250 metres") << 250 << " 250 Meters";
  QTest::newRow("0 metres") << 0 << " 0 Meters";
  QTest::newRow("a negative length") << -3 << "-3 Meters";
}

void CommandsTest::trackLength() {
  QFETCH(int, metres);
  QFETCH(QString, label);
  WindowDriver driver;
  // The state is taken before the command, so the test can name what changed and thereby prove
  // that the rest did not.
  const QStringList before = driver.State();
  driver.LoadTrackLength(driver.WriteTrackFile("oval.trk", metres));
  QCOMPARE(driver.Dialog().Showings().size(), size_t{1});
  QCOMPARE(driver.Dialog().Showings()[0].kind, Kind::Open);
  QCOMPARE(driver.Dialog().Showings()[0].filter, QString("TRK|*.trk|"));
  QVERIFY(driver.Messages().Messages().empty());
  // The whole list is compared, so a fourth changed line would fail too. Enabling Command1 matters
  // to the other tests here: it is the button that reads a track object file.
  QCOMPARE(Changed(before, driver.State()),
           QStringList({"caption: Kerbwise oval.trk", QString("Label1: \"%1\" shown").arg(label),
                        "Command1: enabled"}));
}

// Each row breaks one thing. The first two have a complete length and fail on the magic or the
// version alone; the empty file has neither; the last is a valid file of the other kind.
void CommandsTest::trackLengthOfTheWrongKind_data() {
  QTest::addColumn<Bytes>("bytes");
  QTest::newRow("magic in lower case") << ByteImage{}.Text("kart").Word(3000).Word(19685).bytes;
  QTest::newRow("version not 3000") << ByteImage{}.Text("KART").Word(2999).Word(19685).bytes;
  QTest::newRow("empty file") << Bytes{};
  QTest::newRow("a track object file") << TrackObjectFile().FbBlock({0, 0, 0, 0}).bytes;
}

void CommandsTest::trackLengthOfTheWrongKind() {
  QFETCH(Bytes, bytes);
  WindowDriver driver;
  const QStringList before = driver.State();
  driver.LoadTrackLength(driver.WriteFile("bad.trk", bytes));
  // The message is counted before it is looked at, since the next line takes the first element.
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  const auto& message = driver.Messages().Messages()[0];
  QCOMPARE(message.title, QString("Invalid File Format"));
  QCOMPARE(message.text, QString("This is not a .trk file!"));
  QCOMPARE(message.icon, MessageIcon::None);
  // The refused file leaves no trace: label, caption and button are as they were at the start.
  QCOMPARE(driver.State(), before);
}

void CommandsTest::secondTrackLengthReplacesTheCaption() {
  WindowDriver driver;
  driver.LoadAndRead(Records(4));
  QCOMPARE(driver.Window().windowTitle(), QString("Kerbwise track1.trk track1.3do"));
  // Kept as text to compare after the second length is loaded. With 2000 metres and four records a
  // fresh calculation would give (2 - 1) * 2000 / 4 = 500 for this cell.
  const QString startOfRecord2 = driver.Cell(2, 1);
  driver.LoadTrackLength(driver.WriteTrackFile("second.trk", 2000));
  // A new track length starts the caption over: track1.3do goes from it although its records are
  // still in the grid.
  QCOMPARE(driver.Window().windowTitle(), QString("Kerbwise second.trk"));
  QCOMPARE(driver.Label("Label1").text(), QString(" 2000 Meters"));
  QVERIFY(driver.Button("Command1").isEnabled());
  QCOMPARE(driver.Cell(2, 1), startOfRecord2);  // until the next read
}

void CommandsTest::trackLengthOfTheWrongKindAfterAGoodOne() {
  WindowDriver driver;
  driver.LoadTrackLength(driver.WriteTrackFile("good.trk", 750));
  const QStringList before = driver.State();
  // The file ends right after its magic, so it has no version to check. Exactly one message is
  // expected for both loads, which also shows that the good one was silent.
  driver.LoadTrackLength(driver.WriteFile("bad.trk", ByteImage{}.Text("KART").bytes));
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  QCOMPARE(driver.State(), before);
  // The length loaded first stays in force and reading stays possible, stated here separately from
  // the comparison of the whole state.
  QCOMPARE(driver.Label("Label1").text(), QString(" 750 Meters"));
  QVERIFY(driver.Button("Command1").isEnabled());
}

void CommandsTest::read() {
  WindowDriver driver;
  driver.LoadTrackLength(driver.WriteTrackFile("track1.trk", 1000));
  driver.ReadFb(driver.WriteObjectFile("track1.3do", Records(10)));
  // The first showing belongs to the track length and the second to the read; the read is the one
  // looked at.
  QCOMPARE(driver.Dialog().Showings().size(), size_t{2});
  QCOMPARE(driver.Dialog().Showings()[1].kind, Kind::Open);
  QCOMPARE(driver.Dialog().Showings()[1].filter, QString("3DO|*.3do|"));
  QVERIFY(driver.Messages().Messages().empty());
  QCOMPARE(driver.Label("Label2").text(), QString(" 10 FB Records"));
  QCOMPARE(driver.Window().windowTitle(), QString("Kerbwise track1.trk track1.3do"));
  for (const char* name : {"Command1", "Command2", "Command3", "Command4"}) {
    QVERIFY2(driver.Button(name).isEnabled(), name);
  }
  for (const char* name : {"Label3", "Label4", "Label6"}) {
    QVERIFY2(driver.Label(name).isVisible(), name);
  }
  // Label7 is the "Done!" of a write, so a read must not show it.
  QVERIFY(!driver.Label("Label7").isVisible());
  // Ten records and the heading row, which is row 0 and holds "Rec#".
  QCOMPARE(driver.Grid1().Rows(), 11);
  // The columns are the record number, the start and the four values. The start has a blank in the
  // place of its sign and the values do not. For the last record it is 9 * 1000 / 10 = 900.
  const QStringList first{"1", " 0", "10", "20", "30", "-40"};
  const QStringList last{"10", " 900", "19", "29", "39", "-49"};
  for (int column = 0; column < 6; ++column) {
    QCOMPARE(driver.Cell(1, column), first[column]);
    QCOMPARE(driver.Cell(10, column), last[column]);
  }
  QCOMPARE(driver.Cell(0, 0), QString("Rec#"));
  // After a read the current cell is the last value of the last record, and it has to be scrolled
  // into view: a cell outside the view would have an empty rectangle.
  QCOMPARE(driver.Grid1().Row(), 10);
  QCOMPARE(driver.Grid1().Col(), 5);
  // The grid shows what the table holds.
  QVERIFY(!driver.Grid1().CellRect(10, 5).isEmpty());
}

void CommandsTest::readOfTheWrongKind_data() {
  QTest::addColumn<bool>("afterAGoodRead");
  QTest::addColumn<Bytes>("bytes");
  // A complete track file, so it is refused for its kind and not for being damaged.
  const Bytes trk = TrackFileBytes(100);
  // A proper FB block follows the magic, so the case of the letters is the one thing wrong with
  // this file.
  const Bytes lowerCase = ByteImage{}.Text("4od3").FbBlock({1, 2, 3, 4}).bytes;
  QTest::newRow("a track file") << false << trk;
  QTest::newRow("magic in lower case") << false << lowerCase;
  // One byte short of the four-letter magic: a file too small to compare counts as the wrong kind
  // and not as a failed read.
  QTest::newRow("three bytes") << false << Bytes{'4', 'O', 'D'};
  QTest::newRow("a track file, after a good read") << true << trk;
  QTest::newRow("empty, after a good read") << true << Bytes{};
}

void CommandsTest::readOfTheWrongKind() {
  QFETCH(bool, afterAGoodRead);
  QFETCH(Bytes, bytes);
  WindowDriver driver;
  // Both ways leave Command1 enabled, which the read needs. They differ in what could be lost:
  // just a track length, or a grid full of records as well.
  if (afterAGoodRead) {
    driver.LoadAndRead(Records(3));
  } else {
    driver.LoadTrackLength(driver.WriteTrackFile("track1.trk", 1000));
  }
  // Taken after the preparation, so what the first commands changed is not blamed on the refused
  // read.
  const QStringList before = driver.State();
  driver.ReadFb(driver.WriteFile("bad.3do", bytes));
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  const auto& message = driver.Messages().Messages()[0];
  QCOMPARE(message.title, QString("Invalid File Format"));
  QCOMPARE(message.text, QString("This is not a Track .3do file!"));
  QCOMPARE(message.icon, MessageIcon::None);
  QCOMPARE(driver.State(), before);
}

void CommandsTest::captionAfterTwoReads() {
  WindowDriver driver;
  driver.LoadAndRead(Records(3));
  driver.ReadFb(driver.WriteObjectFile("other.3do", Records(5)));
  // The caption collects the names of the files read since the track length, while the label and
  // the grid show the last one alone: five records and the heading make six rows.
  QCOMPARE(driver.Window().windowTitle(), QString("Kerbwise track1.trk track1.3do other.3do"));
  QCOMPARE(driver.Label("Label2").text(), QString(" 5 FB Records"));
  QCOMPARE(driver.Grid1().Rows(), 6);
}

void CommandsTest::readCompletesAWriteThatWasCutShort() {
  WindowDriver driver;
  driver.LoadTrackLength(driver.WriteTrackFile("track1.trk", 1000));
  const auto path = driver.WriteObjectFile("track1.3do", Records(3));
  // Only the first word of the write reached the disk.
  CutShortWrite(path, kWrittenWords, 4);
  // The read completes the write from its journal first, so the grid shows the values as the write
  // meant them, not the mixture of one new word and eleven old ones left on disk.
  driver.ReadFb(path);
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  const auto& message = driver.Messages().Messages()[0];
  QCOMPARE(message.title, QString("Kerbwise"));
  QCOMPARE(message.icon, MessageIcon::Warning);
  QCOMPARE(message.text, QString::fromStdString(CompletedWriteMessage(path)));
  // Apart from the message it is an ordinary read: the records are counted and Command3, the
  // write, is available.
  QCOMPARE(driver.Label("Label2").text(), QString(" 3 FB Records"));
  QVERIFY(driver.Button("Command3").isEnabled());
  // Three rows and the columns 2 to 5 are the twelve words of the write. Each is 137795, and
  // 137795 / 19685 gives the 7 that is shown.
  for (int row = 1; row <= 3; ++row) {
    for (int column = 2; column < 6; ++column) QCOMPARE(driver.Cell(row, column), QString("7"));
  }
  // Once completed, the write is not reported again.
  driver.ReadFb(path);
  // The recorded messages add up over the test, so a count that is still 1 means the second read
  // added none.
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
}

void CommandsTest::write() {
  WindowDriver driver;
  const auto objectFile = driver.LoadAndRead(Records(3));
  // With no edit a correct write must give back the same bytes, so comparing them catches a value
  // changed by the way from the file to the grid and back.
  const Bytes before = ReadBytes(objectFile);
  driver.Grid1().SetRow(1);  // somewhere else, to see the write move it
  driver.Grid1().SetCol(2);
  driver.Write();
  QVERIFY(driver.Messages().Messages().empty());
  // Both showings come from LoadAndRead, one for each of its files.
  QCOMPARE(driver.Dialog().Showings().size(), size_t{2});  // the write shows no dialog
  QVERIFY(driver.Label("Label7").isVisible());
  QCOMPARE(driver.Label("Label7").text(), QString("Done!"));
  QCOMPARE(driver.Grid1().Row(), 3);
  QCOMPARE(driver.Grid1().Col(), 5);
  QCOMPARE(ReadBytes(objectFile), before);  // nothing was edited
  // A second write straight after the first has to succeed too: the first must not make the file
  // look changed since the read.
  driver.Write();
  QVERIFY(driver.Label("Label7").isVisible());
}

void CommandsTest::writeWithoutAJournalSaysSoAfterDone() {
  RiskyFileAccess files;
  // Set before the window is made, so the read runs without a journal as well; it has nothing to
  // warn about, and the one message comes from the write.
  files.noJournal = true;
  WindowDriver driver(files);
  const auto objectFile = driver.LoadAndRead(Records(3));
  driver.Write();
  QVERIFY(driver.Label("Label7").isVisible());
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  const auto& message = driver.Messages().Messages().front();
  QCOMPARE(message.icon, MessageIcon::Warning);
  // With just one risk set the core gives one message, so the first is all of it.
  const auto risks = WriteRiskMessages(
      objectFile, {.noJournal = std::make_error_code(std::errc::permission_denied)});
  QCOMPARE(message.text, QString::fromStdString(risks.front()));
  // The comparison above takes both sides from the core. This one fixes a few words, so that the
  // user is really told what was lacking.
  QVERIFY(message.text.contains("without a write journal"));
}

// Two ways to make something other than the object file the one chosen last: loading another
// track, or exporting to a file.
void CommandsTest::writeToAFileOfTheWrongKind_data() {
  QTest::addColumn<QString>("chosenLast");
  QTest::newRow("after a track length") << "track length";
  QTest::newRow("after an export") << "export";
}

void CommandsTest::writeToAFileOfTheWrongKind() {
  QFETCH(QString, chosenLast);
  WindowDriver driver;
  const auto objectFile = driver.LoadAndRead(Records(3));
  const Bytes objectBytes = ReadBytes(objectFile);
  std::filesystem::path other;
  if (chosenLast == "track length") {
    other = driver.WriteTrackFile("next.trk", 500);
    driver.LoadTrackLength(other);
  } else {
    other = driver.Dir().Path() / "out.fb";
    driver.Export(other);
  }
  // Both files are read before the write, as either could be hit: the one chosen last, where the
  // write goes, and the one whose values are in the grid.
  const Bytes otherBytes = ReadBytes(other);
  const QStringList before = driver.State();
  driver.Write();
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  QCOMPARE(driver.Messages().Messages()[0].title, QString("Invalid File Format"));
  QCOMPARE(driver.Messages().Messages()[0].text, QString("This is not a Track .3do file!"));
  QCOMPARE(driver.State(), before);
  // After a refused write "Done!" must not be visible, whatever the rest of the state says.
  QVERIFY(!driver.Label("Label7").isVisible());
  QCOMPARE(ReadBytes(objectFile), objectBytes);
  QCOMPARE(ReadBytes(other), otherBytes);
}

void CommandsTest::exportWritesTheValues() {
  WindowDriver driver;
  driver.LoadAndRead({{12, 3, 145, -6}, {1000, 0, 7, 8}});
  // Moves the current cell away from the last row, so that the export's own move shows up as a
  // change.
  driver.Grid1().SetRow(0);
  const QStringList before = driver.State();
  const auto target = driver.Dir().Path() / "values.fb";
  driver.Export(target);
  QVERIFY(driver.Messages().Messages().empty());
  QCOMPARE(driver.Dialog().Showings().back().kind, Kind::Save);
  QCOMPARE(driver.Dialog().Showings().back().filter, QString("FB|*.fb|"));
  // The values are padded with zeros to three digits before the point and have one after it; the
  // minus comes ahead of the padding, as in -006.0. Longer numbers keep their digits, as 1000.0
  // does. A blank follows each value, the last one too, and each record ends with a carriage
  // return and a line feed.
  QCOMPARE(ReadText(target), std::string("012.0 003.0 145.0 -006.0 \r\n"
                                         "1000.0 000.0 007.0 008.0 \r\n"));
  // Only the current cell moves, to column 5 of the last data row.
  QCOMPARE(Changed(before, driver.State()), QStringList({"current cell: 2, 5"}));
}

// The name is cut at the first point, not the last: "road.v2.final.3do" gives "road.fb". Blanks
// are kept, and a title with no point is taken whole.
void CommandsTest::exportProposesTheTitleBeforeItsFirstPoint_data() {
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("proposed");
  QTest::newRow("one point") << "track1.3do"
                             << "track1.fb";
  QTest::newRow("several points") << "road.v2.final.3do"
                                  << "road.fb";
  QTest::newRow("a blank in it") << "Long Beach.3do"
                                 << "Long Beach.fb";
  QTest::newRow("no point") << "track1"
                            << "track1.fb";
}

void CommandsTest::exportProposesTheTitleBeforeItsFirstPoint() {
  QFETCH(QString, title);
  QFETCH(QString, proposed);
  WindowDriver driver;
  driver.LoadTrackLength(driver.WriteTrackFile("track1.trk", 1000));
  driver.ReadFb(driver.WriteObjectFile(title.toStdString(), Records(2)));
  // The dialog's answer is set before the click, because the click runs the command through to its
  // end. Cancelling is enough here, as the proposed name is recorded when the dialog is shown.
  driver.Dialog().Cancel();
  driver.Click("Command4");
  QCOMPARE(driver.Dialog().Showings().back().kind, Kind::Save);
  QCOMPARE(driver.Dialog().Showings().back().proposedName, proposed);
}

void CommandsTest::readExportThenWriteLeavesTheObjectFileUntouched() {
  WindowDriver driver;
  const auto objectFile = driver.LoadAndRead(Records(4));
  const Bytes objectBytes = ReadBytes(objectFile);
  const auto fbFile = driver.Dir().Path() / "track1.fb";
  driver.Export(fbFile);
  // The proposal came from the object file that was read. Once the export is done, track1.fb
  // itself is the file chosen last.
  QCOMPARE(driver.Dialog().Showings().back().proposedName, QString("track1.fb"));
  const Bytes fbBytes = ReadBytes(fbFile);
  // The write therefore goes to the exported text file and is refused for its kind. The values do
  // not find their way back to the object file, and the export is not overwritten.
  driver.Write();
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  QCOMPARE(driver.Messages().Messages()[0].text, QString("This is not a Track .3do file!"));
  QVERIFY(!driver.Label("Label7").isVisible());
  QCOMPARE(ReadBytes(objectFile), objectBytes);
  QCOMPARE(ReadBytes(fbFile), fbBytes);
}

// The three commands that ask for a file. At start just the track length is tried; reading needs a
// length first and exporting needs records.
void CommandsTest::cancelChangesNothing_data() {
  QTest::addColumn<bool>("afterARead");
  QTest::addColumn<QString>("button");
  QTest::newRow("track length, at start") << false << "Command2";
  QTest::newRow("track length, after a read") << true << "Command2";
  QTest::newRow("read, after a read") << true << "Command1";
  QTest::newRow("export, after a read") << true << "Command4";
}

void CommandsTest::cancelChangesNothing() {
  QFETCH(bool, afterARead);
  QFETCH(QString, button);
  WindowDriver driver;
  std::filesystem::path objectFile;
  if (afterARead) objectFile = driver.LoadAndRead(Records(3));
  // Counted beforehand, so the check below proves that the click opened exactly one dialog. A
  // disabled button would also change nothing, and the test would pass for the wrong reason.
  const auto showings = driver.Dialog().Showings().size();
  const QStringList before = driver.State();
  driver.Dialog().Cancel();
  driver.Click(button.toLatin1().constData());
  QCOMPARE(driver.Dialog().Showings().size(), showings + 1);
  // The scripted answer was used up, so the dialog really was cancelled.
  QVERIFY(driver.Dialog().AllAnswered());
  QVERIFY(driver.Messages().Messages().empty());
  QCOMPARE(driver.State(), before);
  // Before a read there are no values to write, so the rest does not apply.
  if (!afterARead) return;
  // The file chosen last is still the one read: a write goes there.
  driver.Write();
  QVERIFY(driver.Messages().Messages().empty());
  QVERIFY(driver.Label("Label7").isVisible());
  // The proposed name confirms the same from the export's side: the write did not change the file
  // chosen last either.
  driver.Dialog().Cancel();
  driver.Click("Command4");
  QCOMPARE(driver.Dialog().Showings().back().proposedName, QString("track1.fb"));
}

namespace {

// Picks the branch of the test; the fault named in the same row decides which preparation the
// branch makes.
enum class Failing { TrackLength, Read, Write, Export };

// Text typed into a cell and committed.
struct Typed {
  // Counted as in the grid: row 0 is the heading, so the row is the record number. Columns 2 to 5
  // are Forward1, Back1, Forward2 and Back2.
  int row;
  int column;
  QString text;
};

}  // namespace

void CommandsTest::otherFailuresShowTheirMessageAndChangeNothing_data() {
  QTest::addColumn<int>("command");
  QTest::addColumn<QString>("fault");
  QTest::newRow("a missing .trk") << int(Failing::TrackLength) << "missing";
  QTest::newRow("a folder for .trk") << int(Failing::TrackLength) << "folder";
  // Its magic and version are right, so the file is of the right kind and fails later, at the
  // missing length. That is what keeps it out of the wrong format message.
  QTest::newRow("a .trk without its length") << int(Failing::TrackLength) << "short";
  QTest::newRow("a missing .3do") << int(Failing::Read) << "missing";
  QTest::newRow("a .3do without an FB block") << int(Failing::Read) << "no block";
  QTest::newRow("a .3do whose journal does not fit it") << int(Failing::Read) << "journal";
  QTest::newRow("a .3do changed since it was read") << int(Failing::Write) << "changed";
  QTest::newRow("a value too large to store") << int(Failing::Write) << "too large";
  QTest::newRow("a value that is not a number") << int(Failing::Export) << "letters";
  QTest::newRow("an export into a missing folder") << int(Failing::Export) << "no folder";
}

void CommandsTest::otherFailuresShowTheirMessageAndChangeNothing() {
  QFETCH(int, command);
  QFETCH(QString, fault);
  WindowDriver driver;
  std::filesystem::path path;
  FbWorkspace again;  // repeats the failing operation, to know its failure
  // Filled by the branch that runs and checked after the switch. Each branch compares the state
  // first and repeats the operation in the second workspace afterwards, so what it compares is the
  // work of the window alone.
  std::optional<Failure> failure;
  switch (static_cast<Failing>(command)) {
    case Failing::TrackLength: {
      path = driver.Dir().Path() / "nowhere.trk";
      // A folder of that name can be found but not read as a file; without this line the path
      // leads nowhere.
      if (fault == "folder") std::filesystem::create_directory(path);
      if (fault == "short")
        path = driver.WriteFile("short.trk", ByteImage{}.Text("KART").Word(3000).bytes);
      const QStringList before = driver.State();
      driver.LoadTrackLength(path);
      failure = again.LoadTrackLength(path).failure();
      QCOMPARE(driver.State(), before);
      break;
    }
    case Failing::Read: {
      // Without a track length Command1 stays disabled and the read could not be started.
      driver.LoadTrackLength(driver.WriteTrackFile("track1.trk", 1000));
      path = driver.Dir().Path() / "nowhere.3do";
      if (fault == "no block")
        path = driver.WriteFile("empty.3do", TrackObjectFile().Fill(64, 0).bytes);
      if (fault == "journal") path = FileWithAJournalThatDoesNotFit(driver);
      const QStringList before = driver.State();
      driver.ReadFb(path);
      // The same failure is expected a second time, so the first read must leave the file and its
      // unfitting journal as they are.
      failure = again.ReadFb(path).failure();
      QCOMPARE(driver.State(), before);
      break;
    }
    case Failing::Write: {
      path = driver.LoadAndRead(Records(3));
      // The second workspace reads the file before it is changed, so its write below meets the
      // same mismatch as the window's.
      QVERIFY(again.ReadFb(path).ok());
      if (fault == "changed") {
        driver.WriteObjectFile("track1.3do", Records(5));
      } else {
        driver.ClickCell(2, 3);
        // 1e12 metres would be stored as about 1.97e16, far beyond the 2147483647 that 32 bits
        // hold. Return commits the text to the table, where the write finds it.
        driver.Type("1e12");
        driver.Press(Qt::Key_Return);
        // The same edit in the second workspace; without it that write would have nothing to fail
        // on.
        again.Table().SetCell(2, 3, "1e12");
      }
      const Bytes bytes = ReadBytes(path);
      const QStringList before = driver.State();
      driver.Write();
      QCOMPARE(driver.State(), before);
      QCOMPARE(ReadBytes(path), bytes);
      failure = again.WriteFb(path).failure();
      break;
    }
    case Failing::Export: {
      // Window and second workspace both read the same file, so each has a table to export.
      QVERIFY(again.ReadFb(driver.LoadAndRead(Records(3))).ok());
      path = driver.Dir().Path() / "out.fb";
      if (fault == "letters") {
        driver.ClickCell(1, 4);
        driver.Type("many");
        driver.Press(Qt::Key_Return);
        again.Table().SetCell(1, 4, "many");
      } else {
        path = driver.Dir().Path() / "no such folder" / "out.fb";
      }
      // The names in the folder are compared as well, so a failed export may leave neither a
      // half-written target nor a helper file behind.
      const auto names = driver.Dir().Names();
      const QStringList before = driver.State();
      driver.Export(path);
      QCOMPARE(driver.State(), before);
      QCOMPARE(driver.Dir().Names(), names);
      failure = ExportFb(SystemFileAccess(), path, again.Table()).failure();
      break;
    }
  }
  // Comes before the failure is used, as reading an empty optional would be undefined.
  QVERIFY(failure.has_value());
  // Confirms that the row belongs here: a wrong kind would be shown in the other box, with another
  // title and no icon.
  QVERIFY(!IsWrongFileKind(*failure));
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  const auto& message = driver.Messages().Messages()[0];
  QCOMPARE(message.title, QString("Kerbwise"));
  QCOMPARE(message.icon, MessageIcon::Warning);
  QCOMPARE(message.text, Message(*failure));
  // The message has to name the file concerned, so the user can tell which of the chosen files it
  // is about.
  QVERIFY2(message.text.contains(QString::fromStdString(path.filename().string())),
           qPrintable(message.text));
}

void CommandsTest::aValueThatWouldPlantAnotherBlockIsRefusedInPlainWords_data() {
  // The number of records sets the block's own count, four for each record. Five give 20, which is
  // no marker, so the first two rows fail on the typed values alone. Four give 16, the marker
  // itself, which the last row depends on.
  QTest::addColumn<int>("records");
  QTest::addColumn<QList<Typed>>("typed");
  QTest::addColumn<QStringList>("phrases");
  QTest::addColumn<Typed>("advised");     // the change the message advises, which then writes
  QTest::addColumn<QString>("readBack");  // what the next read shows of it, in whole metres
  // 0.0008 metres are stored as 16, the marker; 0.0002 metres as 4 and 0.0004 metres as 8,
  // counts of one and two records. In the file a record holds Forward1, Forward2, Back1, Back2.
  QTest::newRow("Forward1 as the marker, Forward2 as its count")
      << 5 << QList<Typed>{{2, 2, "0.0008"}, {2, 4, "0.0002"}}
      << QStringList{"The value \"0.0008\" in Forward1 of record 2 cannot be written",
                     "stored as 16, the number that marks an FB block",
                     "the next read of the file would find the wrong block",
                     "Change the value, for example to one a little larger such as 0.001"}
      << Typed{2, 2, "0.001"} << "0";
  // Back1 and Back2 are columns 3 and 5 of the grid but neighbours in the file, so 16 is followed
  // by 4 there. The count is typed first here, as the order of typing must not matter, and the
  // blanks around 0.0008 are accepted and come back in the message as typed.
  QTest::newRow("Back1 as the marker, Back2 as its count")
      << 5 << QList<Typed>{{3, 5, "0.0002"}, {3, 3, " 0.0008 "}}
      << QStringList{"The value \" 0.0008 \" in Back1 of record 3 cannot be written",
                     "stored as 16", "the wrong block", "a little larger"}
      << Typed{3, 3, "0.001"} << "0";
  // Four records have a count of 16, which the value after it would make a marker.
  QTest::newRow("Forward1 of the first record as a count")
      << 4 << QList<Typed>{{1, 2, "0.0004"}}
      << QStringList{"The value \"0.0004\" in Forward1 of record 1 cannot be written",
                     "the number just before this value is 16, the number that marks an FB block",
                     "the next read of the file would find the wrong block",
                     "Change the value, for example to 0 or to 1 or more"}
      << Typed{1, 2, "1"} << "1";
}

void CommandsTest::aValueThatWouldPlantAnotherBlockIsRefusedInPlainWords() {
  QFETCH(int, records);
  QFETCH(QList<Typed>, typed);
  QFETCH(QStringList, phrases);
  QFETCH(Typed, advised);
  QFETCH(QString, readBack);
  WindowDriver driver;
  const auto path = driver.LoadAndRead(Records(records));
  // Typing changes the table and not the file; the combination is judged when the write is asked
  // for.
  for (const Typed& value : typed) {
    driver.ClickCell(value.row, value.column);
    driver.Type(value.text);
    driver.Press(Qt::Key_Return);
  }
  const Bytes bytes = ReadBytes(path);
  const QStringList before = driver.State();
  driver.Write();
  // The refused write leaves the typed values and their marks in the grid, so the user can correct
  // them there.
  QCOMPARE(driver.State(), before);
  QCOMPARE(ReadBytes(path), bytes);
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  const auto& message = driver.Messages().Messages()[0];
  QCOMPARE(message.title, QString("Kerbwise"));
  QCOMPARE(message.icon, MessageIcon::Warning);
  // Common to all rows, so it is added here, where the path is known.
  phrases << "Nothing was written and the file \"" + QString::fromStdString(PathText(path)) +
                 "\" was not changed.";
  // The message is searched for each phrase and not compared as a whole, so sentences between them
  // are free. A failure prints the message and the phrase it lacks.
  for (const QString& phrase : phrases) {
    QVERIFY2(message.text.contains(phrase), qPrintable(message.text + "\nlacks: " + phrase));
  }
  // In a few short sentences, of words and numbers a user reads, not of counts and words.
  QVERIFY2(!message.text.contains("word") && !message.text.contains("count"),
           qPrintable(message.text));
  // As advised, the value is written, and the next read finds this block with it.
  driver.ClickCell(advised.row, advised.column);
  // The advised 0.001 is stored as about 20, no longer 16, and is shown as 0 in whole metres. In
  // the last row 1 is stored as 19685, which cannot be taken for the count of such a small block.
  driver.Type(advised.text);
  driver.Press(Qt::Key_Return);
  driver.Write();
  // Still the one message of the refusal: the corrected write was silent.
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  driver.ReadFb(path);
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  // The number of rows shows which block was found. A planted one would bring its own count of one
  // or two records, where the true block gives 5 + 1 or 4 + 1 rows.
  QCOMPARE(driver.Grid1().Rows(), records + 1);
  QCOMPARE(driver.Cell(advised.row, advised.column), readBack);
}

void CommandsTest::aValueIsWrittenAsTheLenientReadingTakesItWholeOrRefused_data() {
  QTest::addColumn<QString>("typed");
  // What the refusal says first, or nothing where the value is written.
  QTest::addColumn<QString>("refusal");
  QTest::addColumn<QString>("readBack");  // what the next read shows of a value written
  // The message names the column and the record because the grid, not the file, is where the user
  // finds the value. The refused texts that are not empty share this ending.
  const QString notANumber =
      " in Back1 of record 2 is not a number, so the FB values cannot be "
      "written.";
  // Refused as a whole: taking the digits up to the comma would write 1 where the user meant
  // something else. The same goes for "12abc" below.
  QTest::newRow("a decimal comma") << "1,5"
                                   << "The value \"1,5\"" + notANumber << "";
  QTest::newRow("letters after digits") << "12abc"
                                        << "The value \"12abc\"" + notANumber << "";
  QTest::newRow("letters") << "abc"
                           << "The value \"abc\"" + notANumber << "";
  // An empty cell has nothing to quote, so the message begins with the column and has words of its
  // own.
  QTest::newRow("empty") << ""
                         << "Back1 of record 2 is empty, not a number, so the FB values cannot "
                            "be written."
                         << "";
  // Blanks are dropped wherever they stand, so " 1 2 " is read as 12.
  QTest::newRow("blanks between digits") << " 1 2 "
                                         << ""
                                         << "12";
  // &H marks a hexadecimal number: 10 in base 16 is 16 metres.
  QTest::newRow("hexadecimal") << "&H10"
                               << ""
                               << "16";
  QTest::newRow("an exponent") << "1e2"
                               << ""
                               << "100";
  // The sign is lost on the way through the file, where zero has one form, so the next read shows
  // a plain 0.
  QTest::newRow("minus zero") << "-0"
                              << ""
                              << "0";
}

void CommandsTest::aValueIsWrittenAsTheLenientReadingTakesItWholeOrRefused() {
  QFETCH(QString, typed);
  QFETCH(QString, refusal);
  QFETCH(QString, readBack);
  WindowDriver driver;
  const auto path = driver.LoadAndRead(Records(3));
  driver.ClickCell(2, 3);
  // The cell is emptied first. For the row that types nothing, this is the edit that makes it
  // empty; the old value would otherwise stay and be written.
  driver.Press(Qt::Key_Delete);
  driver.Type(typed);
  driver.Press(Qt::Key_Return);
  const Bytes bytes = ReadBytes(path);
  const QStringList before = driver.State();
  driver.Write();
  // An empty refusal marks a row that must be written. Its value is checked after a new read from
  // the file, not in the grid, which would still show the text as typed.
  if (refusal.isEmpty()) {
    QVERIFY(driver.Messages().Messages().empty());
    QVERIFY(driver.Label("Label7").isVisible());
    driver.ReadFb(path);
    QCOMPARE(driver.Cell(2, 3), readBack);
    return;
  }
  // "Done!" stays hidden and the edit stays in the grid, marked.
  QCOMPARE(driver.State(), before);
  QCOMPARE(ReadBytes(path), bytes);
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  const auto& message = driver.Messages().Messages()[0];
  QCOMPARE(message.title, QString("Kerbwise"));
  QCOMPARE(message.icon, MessageIcon::Warning);
  // The reason has to come first in the message, ahead of the assurance that nothing was written.
  QVERIFY2(message.text.startsWith(refusal), qPrintable(message.text));
  const QString unchanged = "Nothing was written and the file \"" +
                            QString::fromStdString(PathText(path)) + "\" was not changed";
  QVERIFY2(message.text.contains(unchanged), qPrintable(message.text));
}

// The start tells whether the length was used: the tenth of ten records on 1000 metres begins at
// 900, and without a length at 0. The label then keeps its question marks.
void CommandsTest::filesGivenAtStartAreReadAsIfChosen_data() {
  QTest::addColumn<bool>("withTrack");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("length");  // Label1
  QTest::addColumn<QString>("start");   // the Start of the last record
  QTest::newRow("both") << true << "Kerbwise track1.trk track1.3do"
                        << " 1000 Meters"
                        << " 900";
  // The read button waits for a track length, as at start.
  QTest::newRow("a track object file alone") << false << "Kerbwise track1.3do"
                                             << "???? Meters"
                                             << " 0";
}

void CommandsTest::filesGivenAtStartAreReadAsIfChosen() {
  QFETCH(bool, withTrack);
  QFETCH(QString, caption);
  QFETCH(QString, length);
  QFETCH(QString, start);
  WindowDriver driver;
  // The track file is written in both rows but given in just one, so its presence in the folder
  // must not be enough to load it.
  const auto track = driver.WriteTrackFile("track1.trk", 1000);
  const auto object = driver.WriteObjectFile("track1.3do", Records(10));
  driver.Window().OpenAtStart(
      withTrack ? std::optional(ChosenFile{.path = track, .title = "track1.trk"}) : std::nullopt,
      ChosenFile{.path = object, .title = "track1.3do"});
  // The paths are given directly, so no dialog may open.
  QVERIFY(driver.Dialog().Showings().empty());
  QVERIFY(driver.Messages().Messages().empty());
  QCOMPARE(driver.Window().windowTitle(), caption);
  QCOMPARE(driver.Label("Label1").text(), length);
  QCOMPARE(driver.Label("Label2").text(), QString(" 10 FB Records"));
  // Reading an object file at start does not enable its button; that still takes a track length.
  QCOMPARE(driver.Button("Command1").isEnabled(), withTrack);
  QCOMPARE(driver.Cell(10, 1), start);
  // The values do not depend on the track length, so both rows expect the same 19 here, the first
  // value of record 10.
  QCOMPARE(driver.Cell(10, 2), QString("19"));
  // The write that follows goes to the track object file, as after a read in the dialog: to the
  // track file, it would be refused as a file of the wrong kind.
  driver.Write();
  QVERIFY(driver.Messages().Messages().empty());
  QVERIFY(driver.Label("Label7").isVisible());
}

}  // namespace kerbwise::testing

// Runs with a full application object, which the widgets of these tests need. The moc file below
// belongs to the class declared in this source file.
QTEST_MAIN(kerbwise::testing::CommandsTest)
#include "commands_test.moc"
#include "trackfiles/failure.h"
