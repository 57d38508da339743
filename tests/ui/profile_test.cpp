// The track's profile below the grid, from the pixels it draws: each series in its colour where
// its values lie, a gap where a cell is not a number, an edit shown at once, the current record
// marked, colours that show in every palette, and a click that makes a record's cell current.
#include <QApplication>
#include <QTest>

#include "support/palettes.h"
#include "support/window_driver.h"
#include "ui/cell_colours.h"
#include "ui/cell_editor.h"
#include "ui/grid.h"
#include "ui/track_profile.h"

namespace kerbwise::testing {
namespace {

// Forward1, Back1, Forward2 and Back2 of every record of the known block, far apart.
constexpr std::array<int, kFbValueCount> kLevels{100, 60, 140, 20};
constexpr int kRecords = 5;

std::vector<Record> KnownBlock(int count) {
  return std::vector<Record>(static_cast<std::size_t>(count),
                             {kLevels[0], kLevels[1], kLevels[2], kLevels[3]});
}

TrackProfile& ProfileOf(const WindowDriver& driver) {
  auto* profile = const_cast<WindowDriver&>(driver).Window().findChild<TrackProfile*>("Profile");
  if (profile == nullptr) qFatal("no profile");
  return *profile;
}

// Whether the picture has that colour at the point, in logical pixels, or within a pixel or two
// of it: a line lies on one side of a point between pixels.
bool HasColourAt(const QImage& image, QPointF logical, const QColor& colour) {
  const qreal scale = image.devicePixelRatio();
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -2; dy <= 2; ++dy) {
      const int x = qRound(logical.x() * scale) + dx;
      const int y = qRound(logical.y() * scale) + dy;
      if (image.rect().contains(x, y) && image.pixelColor(x, y) == colour) return true;
    }
  }
  return false;
}

// Where a record's value lies on the profile as it stands.
QPointF PointOf(const TrackProfile& profile, const FbTable& table, int record, double metres) {
  const FbProfile data = kerbwise::ProfileOf(table);
  const ProfileScale scale(data, profile.Box());
  return {scale.X(data.along.at(static_cast<std::size_t>(record - 1))), scale.Y(metres)};
}

// Halfway between two records, on a series' level.
QPointF Between(const TrackProfile& profile, const FbTable& table, int record, double metres) {
  return (PointOf(profile, table, record, metres) + PointOf(profile, table, record + 1, metres)) /
         2;
}

QImage Picture(TrackProfile& profile) { return profile.grab().toImage(); }

}  // namespace

class ProfileTest : public QObject {
  Q_OBJECT

 private slots:
  void seriesLieInTheirColoursWhereTheirValuesAre_data();
  void seriesLieInTheirColoursWhereTheirValuesAre();
  void editedValueShowsAtOnce();
  void cellThatIsNoNumberLeavesAGap_data();
  void cellThatIsNoNumberLeavesAGap();
  void currentRecordIsMarked();
  void clickMakesTheRecordsCellCurrentAndClosesTheEdit();
  void profileIsNamedAndDescribed();
};

void ProfileTest::seriesLieInTheirColoursWhereTheirValuesAre_data() {
  QTest::addColumn<QPalette>("palette");
  QTest::newRow("light") << LightPalette();
  QTest::newRow("dark") << DarkPalette();
  QTest::newRow("high-contrast") << HighContrastPalette();
  QTest::newRow("washed-out") << WashedOutPalette();
}

void ProfileTest::seriesLieInTheirColoursWhereTheirValuesAre() {
  QFETCH(QPalette, palette);
  const UsingPalette using_(palette);
  WindowDriver driver;
  driver.LoadAndRead(KnownBlock(kRecords));
  TrackProfile& profile = ProfileOf(driver);
  const ProfileColours colours = profile.Colours();
  QCOMPARE(colours.background, ColoursOf(CellKind::Value, profile.palette()).background);
  QVERIFY(ContrastRatio(colours.text, colours.background) >= kReadableContrast);
  const QImage image = Picture(profile);
  const FbTable& table = driver.Workspace().Table();
  for (int v = 0; v < kFbValueCount; ++v) {
    const QColor colour = colours.series.at(static_cast<std::size_t>(v));
    const double contrast = ContrastRatio(colour, colours.background);
    QVERIFY2(contrast >= 3.0, qPrintable(QString("series %1: %2").arg(v).arg(contrast)));
    for (int w = 0; w < v; ++w) QVERIFY(colour != colours.series.at(static_cast<std::size_t>(w)));
    const int level = kLevels.at(static_cast<std::size_t>(v));
    QVERIFY2(HasColourAt(image, Between(profile, table, 2, level), colour),
             qPrintable(QString("series %1 not at %2 m").arg(v).arg(level)));
    // Halfway between two series' levels lies the background alone.
    QVERIFY(!HasColourAt(image, Between(profile, table, 2, level + 10), colour));
  }
  QCOMPARE(image.pixelColor(Between(profile, table, 2, 120).toPoint() * image.devicePixelRatio()),
           colours.background);
}

void ProfileTest::editedValueShowsAtOnce() {
  WindowDriver driver;
  driver.LoadAndRead(KnownBlock(kRecords));
  TrackProfile& profile = ProfileOf(driver);
  const FbTable& table = driver.Workspace().Table();
  const QColor back1 = profile.Colours().series[1];
  driver.ClickCell(3, 3);
  driver.Type("300");
  // Not yet: the editor has not committed.
  QVERIFY(!HasColourAt(Picture(profile), PointOf(profile, table, 3, 300), back1));
  driver.Press(Qt::Key_Return);
  const QImage image = Picture(profile);
  QVERIFY(HasColourAt(image, PointOf(profile, table, 3, 300), back1));
  QVERIFY(!HasColourAt(image, PointOf(profile, table, 3, kLevels[1]), back1));
  QVERIFY(HasColourAt(image, Between(profile, table, 4, kLevels[1]), back1));
}

void ProfileTest::cellThatIsNoNumberLeavesAGap_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("gap");
  for (const char* text : {"1,5", "12abc", "abc", ""}) QTest::newRow(text) << text << true;
  for (const char* text : {" 1 4 0 ", "&H8C", "1.4e2"}) QTest::newRow(text) << text << false;
}

// Forward2 of record 3 edited: the line of Forward2, at 140 everywhere, is broken on both sides
// of record 3 by a text that is no number, and whole for the texts that read 140.
void ProfileTest::cellThatIsNoNumberLeavesAGap() {
  QFETCH(QString, text);
  QFETCH(bool, gap);
  WindowDriver driver;
  driver.LoadAndRead(KnownBlock(kRecords));
  TrackProfile& profile = ProfileOf(driver);
  const FbTable& table = driver.Workspace().Table();
  const QColor forward2 = profile.Colours().series[2];
  driver.ClickCell(3, 4);
  driver.Press(Qt::Key_Delete);  // the cell's text, all of it selected
  driver.Type(text);
  driver.Press(Qt::Key_Return);
  const QImage image = Picture(profile);
  QCOMPARE(!HasColourAt(image, Between(profile, table, 2, kLevels[2]), forward2), gap);
  QCOMPARE(!HasColourAt(image, Between(profile, table, 3, kLevels[2]), forward2), gap);
  QVERIFY(HasColourAt(image, Between(profile, table, 1, kLevels[2]), forward2));
  QVERIFY(HasColourAt(image, Between(profile, table, 4, kLevels[2]), forward2));
}

void ProfileTest::currentRecordIsMarked() {
  WindowDriver driver;
  driver.LoadAndRead(KnownBlock(kRecords));
  TrackProfile& profile = ProfileOf(driver);
  const FbTable& table = driver.Workspace().Table();
  const QColor text = profile.Colours().text;
  // Halfway between Back1 and Back2, where no series runs.
  auto marked = [&](int record) {
    return HasColourAt(Picture(profile), PointOf(profile, table, record, 40), text) ||
           HasColourAt(Picture(profile), PointOf(profile, table, record, 45), text);
  };
  driver.Grid1().SetRow(2);
  QVERIFY(marked(2));
  QVERIFY(!marked(4));
  driver.Grid1().SetRow(4);
  QVERIFY(marked(4));
  QVERIFY(!marked(2));
}

void ProfileTest::clickMakesTheRecordsCellCurrentAndClosesTheEdit() {
  WindowDriver driver;
  driver.LoadAndRead(Records(200));
  TrackProfile& profile = ProfileOf(driver);
  const FbTable& table = driver.Workspace().Table();
  Grid& grid = driver.Grid1();
  driver.ClickCell(2, 4);
  driver.Type("999");
  QVERIFY(driver.Text1().IsOpen());
  const QPoint at = PointOf(profile, table, 150, 0).toPoint();
  QTest::mouseClick(&profile, Qt::LeftButton, Qt::NoModifier,
                    QPoint(at.x(), qRound(profile.Box().top + 5)));
  QCOMPARE(grid.Row(), 150);
  QCOMPARE(grid.Col(), 4);
  QVERIFY(!driver.Text1().IsOpen());
  QVERIFY(grid.hasFocus());
  QVERIFY(grid.viewport()->rect().contains(grid.CellRect(150, 4)));
  QCOMPARE(driver.Cell(2, 4), QString::number(Records(200).at(1).forward2));
  QVERIFY(!grid.IsEdited(2, 4));
}

void ProfileTest::profileIsNamedAndDescribed() {
  WindowDriver driver;
  QAccessibleInterface* profile = QAccessible::queryAccessibleInterface(&ProfileOf(driver));
  QVERIFY(profile != nullptr);
  QCOMPARE(profile->role(), QAccessible::Chart);
  QCOMPARE(profile->text(QAccessible::Name), QString("Track profile"));
  QVERIFY(profile->text(QAccessible::Description).contains("Forward1, Back1, Forward2 and Back2"));
}

}  // namespace kerbwise::testing

QTEST_MAIN(kerbwise::testing::ProfileTest)
#include "profile_test.moc"
