// The files named on the program's command line told apart: by their first bytes, by their
// names where the bytes say neither kind, in any order, and the refusals of a file of neither
// kind, of a second file of one kind, and of a missing file whose name says neither.
#include <QDir>
#include <QTest>

#include "app/start_files.h"
#include "support/byte_image.h"
#include "support/temp_dir.h"

namespace kerbwise::testing {
namespace {

QString InDir(const TempDir& dir, const QString& name) {
  return QString::fromStdString((dir.Path() / name.toStdString()).string());
}

}  // namespace

class StartFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void toldApart_data();
  void toldApart();
  void chosenAsTheDialogGivesIt();
};

void StartFilesTest::toldApart_data() {
  QTest::addColumn<QStringList>("named");
  QTest::addColumn<QString>("trackFile");   // what is taken as the track file, or ""
  QTest::addColumn<QString>("objectFile");  // what is taken as the track object file, or ""
  QTest::addColumn<QString>("refusal");     // or the start of the refusal
  QTest::newRow("both") << QStringList{"t.trk", "t.3do"} << "t.trk"
                        << "t.3do"
                        << "";
  QTest::newRow("both, the other way round") << QStringList{"t.3do", "t.trk"} << "t.trk"
                                             << "t.3do"
                                             << "";
  QTest::newRow("a track file alone") << QStringList{"t.trk"} << "t.trk"
                                      << ""
                                      << "";
  QTest::newRow("a track object file alone") << QStringList{"t.3do"} << ""
                                             << "t.3do"
                                             << "";
  QTest::newRow("none") << QStringList{} << ""
                        << ""
                        << "";
  // The first bytes say more than the name.
  QTest::newRow("by their bytes, whatever their names")
      << QStringList{"kart.bin", "object.data"} << "kart.bin"
      << "object.data"
      << "";
  QTest::newRow("a track object file named .trk") << QStringList{"object.trk"} << ""
                                                  << "object.trk"
                                                  << "";
  // The name decides where the bytes say neither: the window then says what is wrong with it.
  QTest::newRow("a .3do of the wrong kind") << QStringList{"text.3do"} << ""
                                            << "text.3do"
                                            << "";
  QTest::newRow("missing ones, by name, in capitals")
      << QStringList{"NOWHERE.3DO", "nowhere.Trk"} << "nowhere.Trk"
      << "NOWHERE.3DO"
      << "";
  QTest::newRow("neither kind")
      << QStringList{"t.trk", "notes.txt"} << ""
      << ""
      << "'notes.txt' is neither a track file (.trk) nor a track object file (.3do).";
  QTest::newRow("missing, and named as neither kind")
      << QStringList{"nowhere"} << ""
      << ""
      << "There is no file 'nowhere', and its name ends neither in .trk nor in .3do.";
  QTest::newRow("two track files") << QStringList{"t.trk", "kart.bin"} << ""
                                   << ""
                                   << "'t.trk' and 'kart.bin' are both track files; give at "
                                      "most one track file (.trk) and one track object file";
  QTest::newRow("a third file") << QStringList{"t.3do", "t.trk", "object.data"} << ""
                                << ""
                                << "'t.3do' and 'object.data' are both track object files";
}

void StartFilesTest::toldApart() {
  QFETCH(QStringList, named);
  QFETCH(QString, trackFile);
  QFETCH(QString, objectFile);
  QFETCH(QString, refusal);
  const TempDir dir;
  dir.Write("t.trk", TrackFile(100 * 19685).bytes);
  dir.Write("kart.bin", TrackFile(100 * 19685).bytes);
  dir.Write("t.3do", TrackObjectFile().FbBlock({1, 2, 3, 4}).bytes);
  dir.Write("object.data", TrackObjectFile().FbBlock({1, 2, 3, 4}).bytes);
  dir.Write("object.trk", TrackObjectFile().FbBlock({1, 2, 3, 4}).bytes);
  dir.Write("text.3do", ByteImage{}.Text("some text").bytes);
  dir.Write("notes.txt", ByteImage{}.Text("KAR").bytes);
  QStringList files;
  for (const QString& name : named) files << InDir(dir, name);
  const auto told = TellStartFilesApart(files);
  if (!refusal.isEmpty()) {
    QVERIFY(!told.ok());
    // The refusal names the files as they were named.
    QString expected = refusal;
    for (const QString& name : named)
      expected.replace("'" + name + "'", "'" + InDir(dir, name) + "'");
    QVERIFY2(told.failure().startsWith(expected), qPrintable(told.failure()));
    return;
  }
  QVERIFY2(told.ok(), qPrintable(told.ok() ? "" : told.failure()));
  QCOMPARE(told.value().trackFile, trackFile.isEmpty() ? "" : InDir(dir, trackFile));
  QCOMPARE(told.value().objectFile, objectFile.isEmpty() ? "" : InDir(dir, objectFile));
}

// The path in full, from a name relative to the working folder, and the title with its
// extension, as the export proposes its name from it.
void StartFilesTest::chosenAsTheDialogGivesIt() {
  const TempDir dir;
  dir.Write("track1.3do", TrackObjectFile().FbBlock({1, 2, 3, 4}).bytes);
  const QString before = QDir::currentPath();
  QVERIFY(QDir::setCurrent(QString::fromStdString(dir.Path().string())));
  const ChosenFile chosen = ChosenOnCommandLine("track1.3do");
  QVERIFY(QDir::setCurrent(before));
  QCOMPARE(chosen.title, QString("track1.3do"));
  QVERIFY(chosen.path.is_absolute());
  QVERIFY(std::filesystem::equivalent(chosen.path, dir.Path() / "track1.3do"));
}

}  // namespace kerbwise::testing

QTEST_GUILESS_MAIN(kerbwise::testing::StartFilesTest)
#include "start_files_test.moc"
