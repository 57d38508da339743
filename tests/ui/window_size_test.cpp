// The window grown beyond its first size and maximised: the grid takes the room, the column of
// buttons and labels stays beside it on the right and the profile below, a row that only the
// larger grid shows can be clicked, edited, written and read back, the open editor stays over
// its cell, Page Down moves by the rows in view, and a new window opens at the first size.
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "support/window_driver.h"
#include "ui/cell_editor.h"
#include "ui/grid.h"

namespace kerbwise::testing {
namespace {

constexpr int kRecords = 200;

enum class Follows { RightEdge, BothEdges, BottomEdge };

// The last record row wholly in view.
int LastRowInView(const Grid& grid) {
  int row = grid.Row();
  while (row + 1 < grid.Rows() && grid.viewport()->rect().contains(grid.CellRect(row + 1, 2))) {
    ++row;
  }
  return row;
}

// Grows the window by a resize to that much more, or, with no valid size, maximises it.
void Grow(MainWindow& window, const QSize& more) {
  if (!more.isValid()) {
    window.showMaximized();
    QTRY_VERIFY(window.isMaximized());
    // The whole screen, to a pixel of rounding at a fractional scale.
    const QSize screen = window.screen()->availableGeometry().size();
    QTRY_VERIFY((window.frameGeometry().size() - screen).width() >= -1 &&
                (window.frameGeometry().size() - screen).height() >= -1);
  } else {
    window.resize(window.size() + more);
    QTRY_COMPARE(window.size(), window.minimumSize() + more);
  }
}

}  // namespace

class WindowSizeTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsFollowTheGrownWindow_data();
  void controlsFollowTheGrownWindow();
  void rowShownOnlyWhenGrownIsEditedWrittenAndReadBack_data();
  void rowShownOnlyWhenGrownIsEditedWrittenAndReadBack();
  void valueColumnsShareTheWidthGained();
  void openEditorStaysOverItsCell();
  void pageDownMovesByTheRowsInView();
  void newWindowOpensAtTheFirstSize();
};

void WindowSizeTest::controlsFollowTheGrownWindow_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("follows");
  QTest::newRow("Grid1") << "Grid1" << static_cast<int>(Follows::BothEdges);
  for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Label1", "Label2",
                           "Frame1", "Label7", "Label8"}) {
    QTest::newRow(name) << name << static_cast<int>(Follows::RightEdge);
  }
  QTest::newRow("Profile") << "Profile" << static_cast<int>(Follows::BottomEdge);
}

void WindowSizeTest::controlsFollowTheGrownWindow() {
  QFETCH(QString, name);
  QFETCH(int, follows);
  WindowDriver driver;
  const auto* control = driver.Window().findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  const QRect first = control->geometry();
  const QSize more(150, 90);
  Grow(driver.Window(), more);
  QRect expected = first;
  switch (static_cast<Follows>(follows)) {
    case Follows::RightEdge:
      expected.translate(more.width(), 0);
      break;
    case Follows::BothEdges:
      expected.adjust(0, 0, more.width(), more.height());
      break;
    case Follows::BottomEdge:
      expected.translate(0, more.height());
      expected.setWidth(first.width() + more.width());
      break;
  }
  QCOMPARE(control->geometry(), expected);
  // Back at the first size, everything is where it was.
  driver.Window().resize(driver.Window().minimumSize());
  QTRY_COMPARE(control->geometry(), first);
}

void WindowSizeTest::rowShownOnlyWhenGrownIsEditedWrittenAndReadBack_data() {
  QTest::addColumn<QSize>("more");  // not valid: maximised
  QTest::newRow("grown") << QSize(200, 300);
  QTest::newRow("maximised") << QSize();
}

void WindowSizeTest::rowShownOnlyWhenGrownIsEditedWrittenAndReadBack() {
  QFETCH(QSize, more);
  WindowDriver driver;
  const auto file = driver.LoadAndRead(Records(kRecords));
  Grid& grid = driver.Grid1();
  grid.setFocus(Qt::OtherFocusReason);
  driver.Press(Qt::Key_Home, Qt::ControlModifier);
  const int row = LastRowInView(grid) + 1;
  QVERIFY(!grid.viewport()->rect().contains(grid.CellRect(row, 3)));
  Grow(driver.Window(), more);
  if (!grid.viewport()->rect().contains(grid.CellRect(row, 3))) {
    QSKIP("the screen has no room for a row more");
  }
  driver.ClickCell(row, 3);
  QVERIFY(driver.Text1().IsOpen());
  driver.Type("321");
  driver.Press(Qt::Key_Return);
  driver.Write();
  QVERIFY(driver.Label("Label7").isVisible());
  QVERIFY(driver.Messages().Messages().empty());
  driver.ReadFb(file);
  QCOMPARE(driver.Cell(row, 3), QString("321"));
  QCOMPARE(driver.Cell(row - 1, 3), QString::number(Records(kRecords).at(row - 2).back1));
}

void WindowSizeTest::valueColumnsShareTheWidthGained() {
  WindowDriver driver;
  Grid& grid = driver.Grid1();
  std::vector<int> first;
  for (int column = 0; column < kFbColumnCount; ++column) {
    first.push_back(grid.CellRect(0, column).width());
  }
  auto roomLeft = [&grid] {
    return grid.viewport()->width() - grid.CellRect(0, kLastValueColumn).right();
  };
  const int roomLeftAtFirst = roomLeft();
  Grow(driver.Window(), QSize(400, 0));
  for (int column = 0; column < kFbColumnCount; ++column) {
    const int now = grid.CellRect(0, column).width();
    if (column < kFirstValueColumn) {
      QCOMPARE(now, first.at(static_cast<std::size_t>(column)));
    } else {
      // A quarter each of the 400 pixels, to a pixel's rounding.
      QVERIFY2(std::abs(now - first.at(static_cast<std::size_t>(column)) - 100) <= 2,
               qPrintable(QString("column %1: %2 wide").arg(column).arg(now)));
    }
  }
  // The columns fill the grid as they did.
  QVERIFY2(std::abs(roomLeft() - roomLeftAtFirst) <= 2,
           qPrintable(QString("%1 pixels left, %2 before").arg(roomLeft()).arg(roomLeftAtFirst)));
}

void WindowSizeTest::openEditorStaysOverItsCell() {
  WindowDriver driver;
  driver.LoadAndRead(Records(kRecords));
  Grid& grid = driver.Grid1();
  CellEditor& editor = driver.Text1();
  driver.ClickCell(3, 4);
  driver.Type("55");
  for (const QSize size : {driver.Window().size() + QSize(300, 200), driver.Window().size()}) {
    driver.Window().resize(size);
    QTRY_COMPARE(driver.Window().size(), size);
    QVERIFY(editor.IsOpen());
    const QRect cell = grid.CellRect(3, 4);
    QCOMPARE(editor.geometry(),
             QRect(grid.viewport()->mapTo(&driver.Window(), cell.topLeft()), cell.size()));
  }
  QCOMPARE(editor.text(), QString("55"));
  driver.Press(Qt::Key_Return);
  QCOMPARE(driver.Cell(3, 4), QString("55"));
}

void WindowSizeTest::pageDownMovesByTheRowsInView() {
  WindowDriver driver;
  driver.LoadAndRead(Records(kRecords));
  Grid& grid = driver.Grid1();
  int pageAtFirst = 0;
  for (const QSize more : {QSize(0, 0), QSize(0, 240)}) {
    if (!more.isNull()) Grow(driver.Window(), more);
    grid.setFocus(Qt::OtherFocusReason);
    driver.Press(Qt::Key_Home, Qt::ControlModifier);
    const int inView = LastRowInView(grid);
    driver.Press(Qt::Key_PageDown);
    QCOMPARE(grid.Row(), 1 + inView);
    if (more.isNull()) pageAtFirst = inView;
  }
  QVERIFY(grid.Row() - 1 > pageAtFirst);
}

void WindowSizeTest::newWindowOpensAtTheFirstSize() {
  QSize first;
  {
    WindowDriver driver;
    first = driver.Window().size();
    Grow(driver.Window(), QSize(120, 80));
    driver.Window().close();
  }
  WindowDriver again;
  QCOMPARE(again.Window().size(), first);
  QVERIFY(!again.Window().isMaximized());
}

}  // namespace kerbwise::testing

QTEST_MAIN(kerbwise::testing::WindowSizeTest)
#include "window_size_test.moc"
