// The keys that move the grid's current cell, through the real window: where each takes it,
// that it stays in view, that the cell is framed while the grid has the focus, that the grid
// taking the focus shows its current cell, and that no key opens the editor or changes a cell.
#include <QAbstractButton>
#include <QAccessible>
#include <QKeySequence>
#include <QScrollBar>
#include <QTest>

#include "support/window_driver.h"
#include "ui/cell_editor.h"
#include "ui/grid.h"

Q_DECLARE_METATYPE(kerbwise::GridCell)

namespace kerbwise::testing {
namespace {

constexpr int kRecords = 200;

// The records' rows that fit whole in view below the header row.
int PageRows(const Grid& grid) {
  const int rowHeight = grid.CellRect(0, 0).height();
  return (grid.viewport()->height() - rowHeight) / rowHeight;
}

// Whether the current cell is drawn framed in the highlight colour, as seen on screen.
bool IsFramed(const Grid& grid) {
  const QImage image = grid.viewport()->grab().toImage();
  const qreal scale = image.devicePixelRatio();
  const QRect cell = grid.CellRect(grid.Row(), grid.Col());
  const QPoint top(qRound(cell.center().x() * scale), qRound((cell.top() + 1) * scale));
  return image.pixelColor(top) == grid.palette().color(QPalette::Highlight);
}

// What the window shows but the current cell.
QStringList AllButTheCurrentCell(const WindowDriver& driver) {
  QStringList state = driver.State();
  state.removeIf([](const QString& line) { return line.startsWith("current cell"); });
  return state;
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void keysMoveTheCurrentCellOverTheValues_data();
  void keysMoveTheCurrentCellOverTheValues();
  void keysFromTheHeaderOfBack2AtStartUp_data();
  void keysFromTheHeaderOfBack2AtStartUp();
  void currentCellIsFramedWhileTheGridHasTheFocus();
  void theGridTakingTheFocusShowsItsCurrentCell_data();
  void theGridTakingTheFocusShowsItsCurrentCell();
  void theWindowComingBackKeepsTheView();
  void aColumnEndingAtTheVisibleEdgeNeedsNoScroll();
};

void KeyboardTest::keysMoveTheCurrentCellOverTheValues_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<int>("row");  // a negative row counts pages: -2 is two pages below row 1
  QTest::addColumn<int>("column");
  QTest::newRow("Down") << "Down" << 2 << 2;
  QTest::newRow("Down twice, Up") << "Down, Down, Up" << 2 << 2;
  QTest::newRow("Up in the first row") << "Up" << 1 << 2;
  QTest::newRow("Right") << "Right" << 1 << 3;
  QTest::newRow("Right past Back2") << "Right, Right, Right, Right" << 1 << 5;
  QTest::newRow("Left past Forward1") << "Left" << 1 << 2;
  QTest::newRow("End") << "Down, End" << 2 << 5;
  QTest::newRow("End, Home") << "Down, End, Home" << 2 << 2;
  QTest::newRow("Ctrl+End") << "Ctrl+End" << kRecords << 5;
  QTest::newRow("Ctrl+End, Ctrl+Home") << "Right, Ctrl+End, Ctrl+Home" << 1 << 2;
  QTest::newRow("Down past the last record") << "Ctrl+End, Down" << kRecords << 5;
  QTest::newRow("Page Down") << "PgDown" << -1 << 2;
  QTest::newRow("Page Down twice") << "PgDown, PgDown" << -2 << 2;
  QTest::newRow("Page Down, Page Up") << "PgDown, PgDown, PgUp" << -1 << 2;
  QTest::newRow("Page Up in the first row") << "PgUp" << 1 << 2;
  QTest::newRow("Page Down from the last record") << "Ctrl+End, PgDown" << kRecords << 5;
}

void KeyboardTest::keysMoveTheCurrentCellOverTheValues() {
  QFETCH(QString, keys);
  QFETCH(int, row);
  QFETCH(int, column);
  WindowDriver driver;
  driver.LoadAndRead(Records(kRecords));
  driver.ClickCell(1, 2);
  driver.Press(Qt::Key_Escape);  // the grid has the focus, on Forward1 of record 1
  Grid& grid = driver.Grid1();
  QCOMPARE(QApplication::focusWidget(), &grid);
  if (row < 0) row = 1 - row * PageRows(grid);
  const QStringList before = AllButTheCurrentCell(driver);
  const QKeySequence sequence = QKeySequence::fromString(keys);
  for (int k = 0; k < sequence.count(); ++k) {
    driver.Press(sequence[k].key(), sequence[k].keyboardModifiers());
    QVERIFY(!driver.Text1().IsOpen());
    QVERIFY2(grid.viewport()->rect().contains(grid.CellRect(grid.Row(), grid.Col())),
             "the current cell is in view");
  }
  QCOMPARE(grid.Row(), row);
  QCOMPARE(grid.Col(), column);
  QCOMPARE(AllButTheCurrentCell(driver), before);
  QCOMPARE(QApplication::focusWidget(), &grid);
  // The editor then opens on the cell the keys went to.
  driver.ClickCell(0, 0);
  QVERIFY(driver.Text1().IsOpen());
  QCOMPARE(driver.Text1().text(), driver.Cell(row, column));
}

void KeyboardTest::keysFromTheHeaderOfBack2AtStartUp_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<GridCell>("cell");
  QTest::newRow("Down") << "Down" << GridCell{1, 5};
  QTest::newRow("Up") << "Up" << GridCell{1, 5};
  QTest::newRow("Left") << "Left" << GridCell{1, 4};
  QTest::newRow("Home") << "Home" << GridCell{1, 2};
  QTest::newRow("Ctrl+End") << "Ctrl+End" << GridCell{999, 5};
}

void KeyboardTest::keysFromTheHeaderOfBack2AtStartUp() {
  QFETCH(QString, keys);
  QFETCH(GridCell, cell);
  WindowDriver driver;
  QCOMPARE(QApplication::focusWidget(), &driver.Grid1());
  const QKeySequence sequence = QKeySequence::fromString(keys);
  driver.Press(sequence[0].key(), sequence[0].keyboardModifiers());
  QCOMPARE(GridCell({driver.Grid1().Row(), driver.Grid1().Col()}), cell);
  QCOMPARE(driver.Cell(0, 5), QString("Back2"));
}

void KeyboardTest::currentCellIsFramedWhileTheGridHasTheFocus() {
  WindowDriver driver;
  driver.LoadAndRead(Records(20));
  Grid& grid = driver.Grid1();
  grid.setFocus();
  driver.Press(Qt::Key_Home);
  driver.Press(Qt::Key_Up);
  QVERIFY(IsFramed(grid));
  driver.Press(Qt::Key_Down);
  QVERIFY(IsFramed(grid));
  driver.Press(Qt::Key_Tab);  // to the buttons
  QVERIFY(!grid.hasFocus());
  QVERIFY(!IsFramed(grid));
  grid.setFocus(Qt::TabFocusReason);
  QVERIFY(IsFramed(grid));
}

enum class Into { ShiftTab, Tab, Enter, Escape };

void KeyboardTest::theGridTakingTheFocusShowsItsCurrentCell_data() {
  QTest::addColumn<Into>("into");
  QTest::addColumn<GridCell>("cell");  // the current cell once the grid has the focus
  // The read leaves the focus on its button and Back2 of the last record current, out of view.
  QTest::newRow("Shift+Tab from the read button") << Into::ShiftTab << GridCell{kRecords, 5};
  QTest::newRow("Tab from the export button") << Into::Tab << GridCell{kRecords, 5};
  // Enter on the last record in view makes the one below it current.
  QTest::newRow("Enter in the editor") << Into::Enter << GridCell{-1, 4};
  QTest::newRow("Escape in the editor") << Into::Escape << GridCell{3, 4};
}

void KeyboardTest::theGridTakingTheFocusShowsItsCurrentCell() {
  QFETCH(Into, into);
  QFETCH(GridCell, cell);
  WindowDriver driver;
  driver.LoadAndRead(Records(kRecords));
  Grid& grid = driver.Grid1();
  QVERIFY(!grid.viewport()->rect().intersects(grid.CellRect(kRecords, 5)));
  int lastInView = 1;
  while (grid.viewport()->rect().contains(grid.CellRect(lastInView + 1, 4))) ++lastInView;
  if (cell.row < 0) cell.row = lastInView + 1;
  switch (into) {
    case Into::ShiftTab:
      QCOMPARE(QApplication::focusWidget(), &driver.Button("Command1"));
      driver.Press(Qt::Key_Backtab, Qt::ShiftModifier);
      break;
    case Into::Tab:
      driver.Button("Command4").setFocus(Qt::OtherFocusReason);
      driver.Press(Qt::Key_Tab);
      break;
    case Into::Enter:
      driver.ClickCell(lastInView, 4);
      driver.Type("5");
      driver.Press(Qt::Key_Return);
      break;
    case Into::Escape:
      driver.ClickCell(3, 4);
      driver.Press(Qt::Key_Escape);
      break;
  }
  QCOMPARE(QApplication::focusWidget(), &grid);
  QCOMPARE((GridCell{grid.Row(), grid.Col()}), cell);
  QVERIFY2(grid.viewport()->rect().contains(grid.CellRect(cell.row, cell.column)),
           "the current cell is in view");
  QVERIFY(IsFramed(grid));
  // To assistive technology the current cell is the object with the focus.
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
  QAccessibleInterface* focused = table->focusChild();
  QVERIFY(focused != nullptr);
  QVERIFY(focused->state().focused);
  QCOMPARE(table->indexOfChild(focused), cell.row * kFbColumnCount + cell.column);
  QCOMPARE(focused->text(QAccessible::Name), driver.Cell(cell.row, cell.column));
}

void KeyboardTest::theWindowComingBackKeepsTheView() {
  WindowDriver driver;
  driver.LoadAndRead(Records(kRecords));
  Grid& grid = driver.Grid1();
  driver.ClickCell(2, 3);
  driver.Press(Qt::Key_Escape);  // the grid has the focus, on Back1 of record 2
  grid.verticalScrollBar()->setValue(100);
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  driver.Window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&driver.Window()));
  QCOMPARE(QApplication::focusWidget(), &grid);
  QCOMPARE(grid.verticalScrollBar()->value(), 100);
}

void KeyboardTest::aColumnEndingAtTheVisibleEdgeNeedsNoScroll() {
  WindowDriver driver;
  driver.LoadAndRead(Records(kRecords));
  Grid& grid = driver.Grid1();
  // The grid narrowed so that its view ends exactly where Forward2 does.
  const int edge = grid.CellRect(1, 4).right() + 1;
  grid.resize(grid.width() - grid.viewport()->width() + edge, grid.height());
  QCOMPARE(grid.viewport()->width(), edge);
  driver.ClickCell(1, 2);
  driver.Press(Qt::Key_Escape);
  QScrollBar& bar = *grid.horizontalScrollBar();
  QCOMPARE(bar.maximum(), 1);  // Back2 is out of view
  driver.Press(Qt::Key_Right);
  driver.Press(Qt::Key_Right);
  QCOMPARE(grid.Col(), 4);
  QCOMPARE(bar.value(), 0);  // Forward2 is whole in view already
  QVERIFY(grid.viewport()->rect().contains(grid.CellRect(1, 4)));
  driver.Press(Qt::Key_Right);
  QCOMPARE(grid.Col(), 5);
  QCOMPARE(bar.value(), 1);
  QCOMPARE(grid.CellRect(1, 5).right() + 1, edge);
}

}  // namespace kerbwise::testing

QTEST_MAIN(kerbwise::testing::KeyboardTest)
#include "keyboard_test.moc"
