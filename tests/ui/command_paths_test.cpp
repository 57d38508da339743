// The four commands with no window at all, against a window that records what they show and
// ask: every way each one can end (success, a file of the wrong kind, another failure, a
// dismissed dialog, Cancel in the progress, a read that completed a write cut short, a write
// that went without its journal or its lock), and the files the program is started with, each
// as the whole sequence shown, ending with the name the next export proposes, which tells the
// file chosen last.
#include <QTest>

#include "support/byte_image.h"
#include "support/interrupted_write.h"
#include "support/recording_command_window.h"
#include "support/risky_file_access.h"
#include "support/track_files.h"
#include "trackfiles/scan_tuning.h"
#include "ui/commands.h"
#include "workspace/failure_message.h"
#include "workspace/fb_text_export.h"

namespace kerbwise::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A track object file with its block at the start and three of the scan's chunks after it: its
// scan reports more than once.
const Bytes kLongObjectFile = TrackObjectFile()
                                  .Fill(24)
                                  .FbBlock({0, 0, 0, 0})
                                  .Fill(3 * ScanTuning::kDefaultChunkWords * 4)
                                  .bytes;

// The steps of a command that shows no progress, the track length and the export: the wait cursor
// goes up and comes down before the command shows any result.
QStringList Work() { return {"wait cursor", "wait cursor gone"}; }

// The progress sits inside the wait cursor: it comes after it and is gone before it. What a
// command has to say, a box included, follows the last of these four lines, so no box is expected
// while the wait cursor is up.
QStringList Scan(const QString& text) {
  return {"wait cursor", "progress: " + text, "progress gone", "wait cursor gone"};
}

// The title is the file name with its extension: Reading("chosen.3do") expects "progress: Reading
// the FB values of chosen.3do" as its second line. A missing file goes through the same four lines
// before its box.
QStringList Reading(const QString& title) { return Scan("Reading the FB values of " + title); }
QStringList Writing(const QString& title) { return Scan("Writing the FB values to " + title); }

// The next export, its dialog dismissed: it proposes the name of the file chosen last.
QString Proposing(const QString& name) { return "save dialog: FB|*.fb| " + name; }

// The core gives its messages as std::string and the window records QString; fromStdString reads
// the bytes as UTF-8.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// "{failure}" in what is expected stands for the core's own words for what went wrong.
constexpr const char* kFailure = "{failure}";

// The commands over a real workspace, with a window that records.
class Fixture {
 public:
  // The file access is taken by reference and has to outlive the fixture. A test may change its
  // settings later and the commands then meet them, which is how a write can fail where the read
  // before it did not.
  explicit Fixture(FileAccess& files = SystemFileAccess())
      : workspace_(files), commands_(workspace_, files, window_) {}

  const TempDir& Dir() const { return dir_; }
  RecordingCommandWindow& Window() { return window_; }
  FbWorkspace& Workspace() { return workspace_; }
  Commands& Run() { return commands_; }

  // A track length of 1000 metres and a read of three records from track1.3do, after which
  // what they showed is forgotten.
  std::filesystem::path LoadAndRead() {
    // The window is told its answer before the command runs, since the command asks for the file
    // on its way. The same holds for Dismiss and CancelAt.
    window_.Choose(WriteTrackFile(dir_, "track1.trk", 1000));
    commands_.GetTrackLength();
    const auto path = WriteObjectFile(dir_, "track1.3do", Records(3));
    window_.Choose(path);
    commands_.ReadFbValues();
    // Without this the later comparison would begin with the lines of both commands above.
    // Forgetting clears the record but not the commands' own state: track1.3do is still the file
    // chosen last, so the next export proposes track1.fb.
    window_.Forget();
    return path;
  }

  // What the window showed from the last Forget on, the next export's proposed name last.
  QStringList ShownThenProposed() {
    // The extra export must be dismissed: it then adds just its dialog line, writes no file and
    // leaves the file chosen last as it was. Being a command itself, it has to come after
    // everything the test wants to run.
    window_.Dismiss();
    commands_.ExportFbValues();
    return window_.Shown();
  }

 private:
  // The order of these members matters: they are built from top to bottom, and the commands, which
  // are handed the workspace and the window, have to be built after both and destroyed before
  // them.
  TempDir dir_;
  RecordingCommandWindow window_;
  FbWorkspace workspace_;
  Commands commands_;
};

// What lies at the chosen path, or that no path is chosen. The data tables carry it as an int and
// the tests cast it back. For Missing the track length and read tests write nothing at the path,
// while the export test aims at a folder that does not exist.
enum class File { Good, WrongKind, Missing, NoBlock, Long, Dismissed };

}  // namespace

// Each slot with a matching _data function runs once for each row of it, with a new Fixture each
// time, so no row sees the files or the state of another.
class CommandPathsTest : public QObject {
  Q_OBJECT

 private slots:
  void trackLength_data();
  void trackLength();
  void read_data();
  void read();
  void readCompletesAWriteThatWasCutShort();
  void write_data();
  void write();
  void writeThatWentWithoutSaysSoAfterDone_data();
  void writeThatWentWithoutSaysSoAfterDone();
  void exportFbValues_data();
  void exportFbValues();
  void openAtStart_data();
  void openAtStart();
};

// Each row holds the complete sequence, so an extra line fails the row as surely as a lost one.
// The two blanks in "Label1:  250 Meters" are the one after the colon and the one that stands in
// the label for the sign of a length that is not negative.
void CommandPathsTest::trackLength_data() {
  QTest::addColumn<int>("fileCase");
  QTest::addColumn<QStringList>("shown");
  const QString dialog = "open dialog: TRK|*.trk|";
  QTest::newRow("a track of 250 metres")
      << int(File::Good)
      << QStringList{dialog} + Work() +
             QStringList{"Label1:  250 Meters", "Command1 enabled", "caption: Kerbwise chosen.trk",
                         Proposing("chosen.fb")};
  // A wrong kind has a box of its own, with another title and no icon, and the label, button and
  // caption lines are absent. The refused file still counts as the one chosen last, hence
  // chosen.fb.
  QTest::newRow("a file of the wrong kind")
      << int(File::WrongKind)
      << QStringList{dialog} + Work() +
             QStringList{"box Invalid File Format (no icon): This is not a .trk file!",
                         Proposing("chosen.fb")};
  QTest::newRow("a missing file") << int(File::Missing)
                                  << QStringList{dialog} + Work() +
                                         QStringList{QString("box Kerbwise (warning): ") + kFailure,
                                                     Proposing("chosen.fb")};
  // No file has been chosen yet in this fixture, so there is no name to put before the extension
  // and the export proposes ".fb" alone.
  QTest::newRow("the dialog dismissed")
      << int(File::Dismissed) << QStringList{dialog, Proposing(".fb")};
}

void CommandPathsTest::trackLength() {
  QFETCH(int, fileCase);
  const auto file = static_cast<File>(fileCase);
  QFETCH(QStringList, shown);
  Fixture fixture;
  // The path is named whether or not a file is written there; for a missing file it simply stays
  // without one.
  const auto path = fixture.Dir().Path() / "chosen.trk";
  if (file == File::Good) WriteTrackFile(fixture.Dir(), "chosen.trk", 250);
  // Four letters in the wrong case are enough: the file is refused as no track file before its
  // missing length could matter.
  if (file == File::WrongKind) fixture.Dir().Write("chosen.trk", ByteImage{}.Text("kart").bytes);
  if (file == File::Dismissed) {
    fixture.Window().Dismiss();
  } else {
    fixture.Window().Choose(path);
  }
  fixture.Run().GetTrackLength();
  if (file == File::Missing) {
    // A second workspace repeats the load to learn the failure, so the test checks that the window
    // shows the core's message without fixing its wording. The rows without the placeholder are
    // left as they are.
    shown.replaceInStrings(kFailure,
                           Text(FailureMessage(FbWorkspace().LoadTrackLength(path).failure())));
  }
  // ShownThenProposed runs one more export, so this comparison has to be the last thing done with
  // the window.
  QCOMPARE(fixture.ShownThenProposed(), shown);
}

void CommandPathsTest::read_data() {
  QTest::addColumn<int>("fileCase");
  QTest::addColumn<QStringList>("shown");
  const QString dialog = "open dialog: 3DO|*.3do|";
  // The current cell ends in the last record's row and the last column: row 0 is the heading, so
  // ten records give row 10. The caption keeps the track and the file read earlier by LoadAndRead
  // and adds the new one behind them.
  QTest::newRow("ten records") << int(File::Good)
                               << QStringList{dialog} + Reading("chosen.3do") +
                                      QStringList{
                                          "Label2:  10 FB Records",
                                          "table shown again",
                                          "edit marks cleared",
                                          "current cell: 10, 5",
                                          "Command3 and Command4 enabled",
                                          "hints shown",
                                          "caption: Kerbwise track1.trk track1.3do chosen.3do",
                                          Proposing("chosen.fb")};
  QTest::newRow("a file of the wrong kind")
      << int(File::WrongKind)
      << QStringList{dialog} + Reading("chosen.3do") +
             QStringList{"box Invalid File Format (no icon): This is not a Track .3do file!",
                         Proposing("chosen.fb")};
  // This file is of the right kind but has nothing to read, so it gets the warning box with the
  // core's message and not the box for a wrong format.
  QTest::newRow("a file with no FB block")
      << int(File::NoBlock)
      << QStringList{dialog} + Reading("chosen.3do") +
             QStringList{QString("box Kerbwise (warning): ") + kFailure, Proposing("chosen.fb")};
  QTest::newRow("a missing file") << int(File::Missing)
                                  << QStringList{dialog} + Reading("chosen.3do") +
                                         QStringList{QString("box Kerbwise (warning): ") + kFailure,
                                                     Proposing("chosen.fb")};
  // Stopped, the read says nothing; the file is still the one chosen last.
  QTest::newRow("stopped from its progress")
      << int(File::Long)
      << QStringList{dialog} + Reading("chosen.3do") + QStringList{Proposing("chosen.fb")};
  // Dismissing leaves track1.3do as the file chosen last, so track1.fb is proposed. In the other
  // rows chosen.3do takes its place even when the read fails.
  QTest::newRow("the dialog dismissed")
      << int(File::Dismissed) << QStringList{dialog, Proposing("track1.fb")};
}

void CommandPathsTest::read() {
  QFETCH(int, fileCase);
  const auto file = static_cast<File>(fileCase);
  QFETCH(QStringList, shown);
  Fixture fixture;
  // The earlier read gives the test something to lose: an old caption and an old file chosen last,
  // against which the rows can tell a changed state from a kept one.
  fixture.LoadAndRead();
  const auto path = fixture.Dir().Path() / "chosen.3do";
  if (file == File::Good) WriteObjectFile(fixture.Dir(), "chosen.3do", Records(10));
  // A valid track file under a .3do name: the kind is judged by what the file holds, not by its
  // extension.
  if (file == File::WrongKind) WriteTrackFile(fixture.Dir(), "chosen.3do", 100);
  if (file == File::NoBlock) fixture.Dir().Write("chosen.3do", TrackObjectFile().Fill(64, 0).bytes);
  if (file == File::Long) {
    fixture.Dir().Write("chosen.3do", kLongObjectFile);
    // Reports counts what has been reported so far, so one more than that is the first report of
    // the coming read. With 1 report already made it cancels at the 2nd. A fixed number could fall
    // on a report that is already past.
    fixture.Window().CancelAt(fixture.Window().Reports() + 1);
  }
  if (file == File::Dismissed) {
    fixture.Window().Dismiss();
  } else {
    fixture.Window().Choose(path);
  }
  fixture.Run().ReadFbValues();
  if (file == File::NoBlock || file == File::Missing) {
    // The failed read is repeated in a fresh workspace for its message. This works because neither
    // a missing file nor one without a block is altered by the first attempt.
    shown.replaceInStrings(kFailure, Text(FailureMessage(FbWorkspace().ReadFb(path).failure())));
  }
  QCOMPARE(fixture.ShownThenProposed(), shown);
}

void CommandPathsTest::readCompletesAWriteThatWasCutShort() {
  Fixture fixture;
  fixture.LoadAndRead();
  const auto path = WriteObjectFile(fixture.Dir(), "cut.3do", Records(3));
  // Only the first word of a write of 7 metres to every value reached the disk.
  CutShortWrite(path, std::vector<std::int32_t>(12, 7 * 19685), 4);
  // The read finds the journal that CutShortWrite left beside the file and finishes the write
  // before it shows the values. The twelve words are three records of four values, each 7 * 19685
  // = 137795. To the user it is a successful read with one warning after the caption, so the box
  // comes last.
  fixture.Window().Choose(path);
  fixture.Run().ReadFbValues();
  const QStringList shown =
      QStringList{"open dialog: 3DO|*.3do|"} + Reading("cut.3do") +
      QStringList{"Label2:  3 FB Records",
                  "table shown again",
                  "edit marks cleared",
                  "current cell: 3, 5",
                  "Command3 and Command4 enabled",
                  "hints shown",
                  "caption: Kerbwise track1.trk track1.3do cut.3do",
                  "box Kerbwise (warning): " + Text(CompletedWriteMessage(path)),
                  Proposing("cut.fb")};
  QCOMPARE(fixture.ShownThenProposed(), shown);
}

namespace {

// Which file is chosen last when the write starts, and what has happened to it. Just ToTheFileRead
// is expected to change a byte on disk.
enum class WriteCase { ToTheFileRead, AfterATrackLength, ToAChangedFile, Stopped };

}  // namespace

// The write asks for no file, so these sequences begin with the wait cursor and not with a dialog
// line. A successful one shows no box and leaves the caption alone.
void CommandPathsTest::write_data() {
  QTest::addColumn<int>("writeCase");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("to the file read")
      << int(WriteCase::ToTheFileRead)
      << Writing("track1.3do") + QStringList{"edit marks cleared", "current cell: 3, 5",
                                             "Done! shown", Proposing("track1.fb")};
  // The write goes to the file chosen last, whatever its kind.
  QTest::newRow("after a track length")
      << int(WriteCase::AfterATrackLength)
      << Writing("next.trk") +
             QStringList{"box Invalid File Format (no icon): This is not a Track .3do file!",
                         Proposing("next.fb")};
  // The file is still of the right kind, so this is a warning with the core's message. No "Done!
  // shown" and no moved cell are expected, as the write ends at the failure.
  QTest::newRow("to a file changed since the read")
      << int(WriteCase::ToAChangedFile)
      << Writing("track1.3do") +
             QStringList{QString("box Kerbwise (warning): ") + kFailure, Proposing("track1.fb")};
  // A long file, whose scan reports more than once.
  QTest::newRow("stopped from its progress")
      << int(WriteCase::Stopped) << Writing("long.3do") + QStringList{Proposing("long.fb")};
}

void CommandPathsTest::write() {
  QFETCH(int, writeCase);
  const auto writing = static_cast<WriteCase>(writeCase);
  QFETCH(QStringList, shown);
  Fixture fixture;
  auto path = fixture.LoadAndRead();
  if (writing == WriteCase::Stopped) {
    // The long file is read to its end first, with no cancel set, so the write that follows has
    // values that belong to this file and is stopped by the cancel alone. Its own record is then
    // forgotten, as LoadAndRead does for its reads.
    path = fixture.Dir().Write("long.3do", kLongObjectFile);
    fixture.Window().Choose(path);
    fixture.Run().ReadFbValues();
    fixture.Window().Forget();
  }
  FbWorkspace again;  // the same write, to know its failure
  // This read must come before the switch: the second workspace has to know the file as it was
  // with three records, or its write below would not meet the change and would have no failure to
  // give.
  QVERIFY(again.ReadFb(path).ok());
  // Column 3 of record 1 gets a new value so that a write which goes through changes the bytes.
  // Without an edit a finished write and a refused one would leave the same file, and the last
  // check could not tell them apart.
  fixture.Workspace().Table().SetCell(1, 3, "5");
  switch (writing) {
    case WriteCase::ToTheFileRead:
      break;
    case WriteCase::AfterATrackLength:
      // The track file becomes the one chosen last, while path still names the object file that
      // was read. The last check therefore shows that the refused write did not fall back to that
      // file.
      fixture.Window().Choose(WriteTrackFile(fixture.Dir(), "next.trk", 500));
      fixture.Run().GetTrackLength();
      fixture.Window().Forget();
      break;
    case WriteCase::ToAChangedFile:
      // Five records replace the three that were read, under the same name, so the table no longer
      // matches the file.
      WriteObjectFile(fixture.Dir(), "track1.3do", Records(5));
      shown.replaceInStrings(kFailure, Text(FailureMessage(again.WriteFb(path).failure())));
      break;
    case WriteCase::Stopped:
      fixture.Window().CancelAt(fixture.Window().Reports() + 1);
      break;
  }
  // Taken after the switch, so the rewriting with five records is not mistaken for something the
  // command did.
  const Bytes before = ReadBytes(path);
  fixture.Run().WriteFbValues();
  QCOMPARE(fixture.ShownThenProposed(), shown);
  // The edited value must reach the disk in one case and leave the file untouched in the other
  // three, a stopped write included.
  QCOMPARE(ReadBytes(path) != before, writing == WriteCase::ToTheFileRead);
}

// A write with both its journal and its lock has no row here, as it is covered by the first row of
// the write test.
void CommandPathsTest::writeThatWentWithoutSaysSoAfterDone_data() {
  QTest::addColumn<bool>("noJournal");
  QTest::addColumn<bool>("noLocks");
  QTest::newRow("without its journal") << true << false;
  QTest::newRow("without a lock") << false << true;
  QTest::newRow("without either") << true << true;
}

void CommandPathsTest::writeThatWentWithoutSaysSoAfterDone() {
  QFETCH(bool, noJournal);
  QFETCH(bool, noLocks);
  RiskyFileAccess files;
  Fixture fixture(files);
  const auto path = fixture.LoadAndRead();
  // Set after LoadAndRead, so the preparation runs with ordinary file access and just the write
  // meets the restrictions.
  files.noJournal = noJournal;
  files.noLocks = noLocks;
  fixture.Run().WriteFbValues();
  // The same risks are put together by hand, with the error codes expected from the file access,
  // to get the core's messages for them.
  WriteRisks risks;
  if (noJournal) risks.noJournal = std::make_error_code(std::errc::permission_denied);
  if (noLocks) risks.noLock = make_error_code(FileAccessError::LocksUnsupported);
  // One box for all the write went without, a blank line between them.
  QStringList box;
  for (const std::string& risk : WriteRiskMessages(path, risks)) box << Text(risk);
  // Makes sure there is one message for each restriction, two with both set. If the core gave
  // none, the expected box would be empty and the comparison below would say little.
  QCOMPARE(box.size(), int(noJournal) + int(noLocks));
  // The write itself succeeds, so the marks are cleared and "Done!" is shown first; the warning
  // follows and takes nothing back.
  const QStringList shown =
      Writing("track1.3do") + QStringList{"edit marks cleared", "current cell: 3, 5", "Done! shown",
                                          "box Kerbwise (warning): " + box.join("\n\n"),
                                          Proposing("track1.fb")};
  QCOMPARE(fixture.ShownThenProposed(), shown);
}

// A save dialog line carries the proposed name, track1.fb from the file read, where the open
// dialogs end with nothing after the filter.
void CommandPathsTest::exportFbValues_data() {
  QTest::addColumn<int>("fileCase");
  QTest::addColumn<QStringList>("shown");
  const QString dialog = "save dialog: FB|*.fb| track1.fb";
  // A finished export says very little: no box, no "Done!" and no new caption. The current cell
  // goes to the last value, and out.fb is now the file chosen last.
  QTest::newRow("to a new file") << int(File::Good)
                                 << QStringList{dialog} + Work() +
                                        QStringList{"current cell: 3, 5", Proposing("out.fb")};
  // The file chosen is the one chosen last, though it could not be made.
  QTest::newRow("into a missing folder")
      << int(File::Missing)
      << QStringList{dialog} + Work() +
             QStringList{QString("box Kerbwise (warning): ") + kFailure, Proposing("out.fb")};
  QTest::newRow("the dialog dismissed")
      << int(File::Dismissed) << QStringList{dialog, Proposing("track1.fb")};
}

void CommandPathsTest::exportFbValues() {
  QFETCH(int, fileCase);
  const auto file = static_cast<File>(fileCase);
  QFETCH(QStringList, shown);
  Fixture fixture;
  fixture.LoadAndRead();
  // For Missing the path runs through a folder that the test does not create, so the file cannot
  // be made there.
  const auto path =
      fixture.Dir().Path() / (file == File::Missing ? "no such folder" : "") / "out.fb";
  if (file == File::Dismissed) {
    fixture.Window().Dismiss();
  } else {
    fixture.Window().Choose(path);
  }
  fixture.Run().ExportFbValues();
  if (file == File::Missing) {
    // The export is repeated with the workspace's own table, so it fails for the same reason as
    // the command did and gives the same message.
    const Status again = ExportFb(SystemFileAccess(), path, fixture.Workspace().Table());
    shown.replaceInStrings(kFailure, Text(FailureMessage(again.failure())));
  }
  QCOMPARE(fixture.ShownThenProposed(), shown);
  // The extra export inside ShownThenProposed was dismissed, so a file found here was made by the
  // command under test. In the missing folder none may exist, even after two attempts.
  QCOMPARE(std::filesystem::exists(path), file == File::Good);
}

namespace {

// What the program is started with for each of its two files. Nothing means the argument is left
// out, while Missing means a path is given with no file behind it.
enum class Given { Nothing, Good, WrongKind, Missing };

}  // namespace

void CommandPathsTest::openAtStart_data() {
  QTest::addColumn<int>("track");
  QTest::addColumn<int>("object");
  QTest::addColumn<QStringList>("shown");
  // The two blocks shared by the rows. The first ends with a caption, as the track name is all it
  // needs; the second stops before its caption, because that depends on whether a track was loaded
  // ahead of it.
  const QStringList loaded =
      Work() + QStringList{"Label1:  1000 Meters", "Command1 enabled", "caption: Kerbwise t.trk"};
  const QStringList read = Reading("t.3do") + QStringList{"Label2:  3 FB Records",
                                                          "table shown again",
                                                          "edit marks cleared",
                                                          "current cell: 3, 5",
                                                          "Command3 and Command4 enabled",
                                                          "hints shown"};
  // No dialog is shown: the files are taken as if chosen there.
  QTest::newRow("both") << int(Given::Good) << int(Given::Good)
                        << loaded + read +
                               QStringList{"caption: Kerbwise t.trk t.3do", Proposing("t.fb")};
  QTest::newRow("a track file alone")
      << int(Given::Good) << int(Given::Nothing) << loaded + QStringList{Proposing("t.fb")};
  QTest::newRow("a track object file alone")
      << int(Given::Nothing) << int(Given::Good)
      << read + QStringList{"caption: Kerbwise t.3do", Proposing("t.fb")};
  // A refused track file does not stop the object file from being read. Its name stays out of the
  // caption, which holds t.3do alone.
  QTest::newRow("a track file of the wrong kind")
      << int(Given::WrongKind) << int(Given::Good)
      << Work() + QStringList{"box Invalid File Format (no icon): This is not a .trk file!"} +
             read + QStringList{"caption: Kerbwise t.3do", Proposing("t.fb")};
  // The track length loaded first stays in force: its label, button and caption lines come before
  // the failed read and nothing takes them back.
  QTest::newRow("a track object file of the wrong kind")
      << int(Given::Good) << int(Given::WrongKind)
      << loaded + Reading("t.3do") +
             QStringList{"box Invalid File Format (no icon): This is not a Track .3do file!",
                         Proposing("t.fb")};
  QTest::newRow("a missing track object file")
      << int(Given::Good) << int(Given::Missing)
      << loaded + Reading("t.3do") +
             QStringList{QString("box Kerbwise (warning): ") + kFailure, Proposing("t.fb")};
}

void CommandPathsTest::openAtStart() {
  QFETCH(int, track);
  QFETCH(int, object);
  QFETCH(QStringList, shown);
  Fixture fixture;
  const auto trackPath = fixture.Dir().Path() / "t.trk";
  const auto objectPath = fixture.Dir().Path() / "t.3do";
  if (static_cast<Given>(track) == Given::Good) WriteTrackFile(fixture.Dir(), "t.trk", 1000);
  // An object file with no records still has the contents of the other kind, which is what makes
  // it wrong under a .trk name.
  if (static_cast<Given>(track) == Given::WrongKind) WriteObjectFile(fixture.Dir(), "t.trk", {});
  if (static_cast<Given>(object) == Given::Good) {
    WriteObjectFile(fixture.Dir(), "t.3do", Records(3));
  }
  if (static_cast<Given>(object) == Given::WrongKind) {
    WriteTrackFile(fixture.Dir(), "t.3do", 1000);
  }
  // Builds the argument as a dialog would have answered: the full path and the file name as title.
  // Nothing becomes an empty optional; a missing file still gives a path, so the command has to
  // find out for itself.
  const auto given = [](int file, const std::filesystem::path& path) {
    return static_cast<Given>(file) == Given::Nothing
               ? std::nullopt
               : std::optional(ChosenFile{.path = path, .title = Text(path.filename().string())});
  };
  fixture.Run().OpenAtStart(given(track, trackPath), given(object, objectPath));
  if (static_cast<Given>(object) == Given::Missing) {
    shown.replaceInStrings(kFailure,
                           Text(FailureMessage(FbWorkspace().ReadFb(objectPath).failure())));
  }
  QCOMPARE(fixture.ShownThenProposed(), shown);
  // Without a track length, every record starts at 0.
  if (static_cast<Given>(object) == Given::Good) {
    // A start is the share of the track before the record: for record 3 of 3 on 1000 metres, 2 *
    // 1000 / 3 = 666.67, shown as 666. A refused track file counts as no length and gives 0, like
    // one not given.
    const bool length = static_cast<Given>(track) == Given::Good;
    QCOMPARE(fixture.Workspace().Table().Cell(3, kStartColumn), length ? " 666" : " 0");
  }
}

}  // namespace kerbwise::testing

// Runs with a QCoreApplication alone, so nothing in these tests may create a widget. The moc file
// is included below because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(kerbwise::testing::CommandPathsTest)
#include "command_paths_test.moc"
#include "trackfiles/failure.h"
