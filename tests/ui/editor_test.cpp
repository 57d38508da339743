// The in-cell editor through the real window: opening on a click over the current cell,
// committing with Enter and moving down, the last row, and every way an edit is dropped,
// Escape and scrolling included, by the wheel over the editor itself too.
#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "support/window_driver.h"
#include "ui/cell_editor.h"
#include "ui/grid.h"

namespace kerbwise::testing {
namespace {

// The cell's place in the window's coordinates.
QRect CellInWindow(WindowDriver& driver, int row, int column) {
  const QRect cell = driver.Grid1().CellRect(row, column);
  return {driver.Grid1().viewport()->mapTo(&driver.Window(), cell.topLeft()), cell.size()};
}

void VerifyOpenOn(WindowDriver& driver, int row, int column) {
  CellEditor& editor = driver.Text1();
  QVERIFY(editor.IsOpen());
  QCOMPARE(driver.Grid1().Row(), row);
  QCOMPARE(driver.Grid1().Col(), column);
  QCOMPARE(editor.geometry(), CellInWindow(driver, row, column));
  QCOMPARE(editor.text(), driver.Cell(row, column));
  QCOMPARE(editor.selectedText(), editor.text());
  QCOMPARE(QApplication::focusWidget(), &editor);
  // In front of the grid: a click on the cell's middle would reach the editor.
  QCOMPARE(driver.Window().childAt(editor.geometry().center()), &editor);
}

// The first and last column of a picture's part that holds the dark pixels of text.
std::pair<int, int> InkColumns(const QImage& image) {
  int first = image.width();
  int last = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::max({pixel.red(), pixel.green(), pixel.blue()}) < 100) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return {first, last};
}

// One notch of the wheel turned towards the user at that point of the window, delivered as the
// window system delivers it: to the window, which passes it to the control under the pointer.
void WheelAt(WindowDriver& driver, QPoint inWindow) {
  QWheelEvent wheel(inWindow, driver.Window().mapToGlobal(QPointF(inWindow)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(driver.Window().windowHandle(), &wheel);
}

enum class Scroll { Wheel, WheelOverTheEditor, ScrollBarClick, ScrollBarDrag };

void ScrollTheGrid(WindowDriver& driver, Scroll scroll) {
  Grid& grid = driver.Grid1();
  QScrollBar& bar = *grid.verticalScrollBar();
  switch (scroll) {
    case Scroll::Wheel:
      WheelAt(driver, CellInWindow(driver, 3, 3).center());
      break;
    case Scroll::WheelOverTheEditor:
      QCOMPARE(driver.Window().childAt(driver.Text1().geometry().center()), &driver.Text1());
      WheelAt(driver, driver.Text1().geometry().center());
      break;
    case Scroll::ScrollBarClick:  // in the groove below the handle: a page down
      QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier,
                        QPoint(bar.width() / 2, bar.height() - bar.width() - 4));
      break;
    case Scroll::ScrollBarDrag: {
      const QPoint handle(bar.width() / 2, bar.width() + 4);
      QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, handle);
      QTest::mouseMove(&bar, handle + QPoint(0, bar.height() / 3));
      QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier,
                          handle + QPoint(0, bar.height() / 3));
      break;
    }
  }
}

}  // namespace

class EditorTest : public QObject {
  Q_OBJECT

 private slots:
  void clickOpensTheEditorOverTheCell_data();
  void clickOpensTheEditorOverTheCell();
  void enterCommitsAndMovesDown_data();
  void enterCommitsAndMovesDown();
  void enterInTheLastRowStaysThere();
  void anyTextCanBeCommittedAndStaysThroughARefusedWrite_data();
  void anyTextCanBeCommittedAndStaysThroughARefusedWrite();
  void clickingAButtonDropsTheEdit_data();
  void clickingAButtonDropsTheEdit();
  void clickingAnotherCellDropsTheEditAndOpensThere();
  void tabDropsTheEdit();
  void clickAtStartUpOpensOnTheHeaderOfBack2();
  void clickOnTheHeaderRowKeepsTheCurrentCell_data();
  void clickOnTheHeaderRowKeepsTheCurrentCell();
  void clickOnARecordNumberOrStartOpensOnItsForward1_data();
  void clickOnARecordNumberOrStartOpensOnItsForward1();
  void escapeDropsTheEditAndGivesTheGridTheFocus();
  void scrollingDropsTheEdit_data();
  void scrollingDropsTheEdit();
  void editorShowsTheTextWhereTheCellShowsIt_data();
  void editorShowsTheTextWhereTheCellShowsIt();
  void cellsAreAlignedAsFixedOrNot_data();
  void cellsAreAlignedAsFixedOrNot();
  void clicksFindTheirCellWhenTheGridIsScrolled();
  void editorOpensOnACurrentCellScrolledOutOfView();
  void keysOnTheGridChangeNothing();
  void doubleClickDoesNoMoreThanItsFirstClick_data();
  void doubleClickDoesNoMoreThanItsFirstClick();
  void anotherApplicationTakingTheFocusKeepsTheEdit();
  void editsInEveryStyleAndDirection_data();
  void editsInEveryStyleAndDirection();
};

void EditorTest::clickOpensTheEditorOverTheCell_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::newRow("Forward1 of record 1") << 1 << 2;
  QTest::newRow("Back1 of record 4") << 4 << 3;
  QTest::newRow("Back2 of record 9") << 9 << 5;
}

void EditorTest::clickOpensTheEditorOverTheCell() {
  QFETCH(int, row);
  QFETCH(int, column);
  WindowDriver driver;
  driver.LoadAndRead(Records(10));
  driver.ClickCell(row, column);
  VerifyOpenOn(driver, row, column);
}

void EditorTest::enterCommitsAndMovesDown_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
  QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
  QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
  QTest::newRow("Shift+keypad Enter")
      << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier);
  QTest::newRow("Ctrl+keypad Enter")
      << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
}

void EditorTest::enterCommitsAndMovesDown() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  WindowDriver driver;
  driver.LoadAndRead({{1, 2, 3, 4}, {12, 6, 7, 8}, {9, 10, 11, 12}});
  driver.ClickCell(2, 2);
  QCOMPARE(driver.Text1().text(), QString("12"));
  driver.Type("15");
  QCOMPARE(driver.Text1().text(), QString("15"));  // the first key replaced the selection
  driver.Press(key, Qt::KeyboardModifiers(modifiers));
  QCOMPARE(driver.Cell(2, 2), QString("15"));
  QCOMPARE(driver.Grid1().Row(), 3);
  QCOMPARE(driver.Grid1().Col(), 2);
  QVERIFY(!driver.Text1().IsOpen());
  QCOMPARE(QApplication::focusWidget(), &driver.Grid1());
  QCOMPARE(driver.Cell(3, 2), QString("9"));  // the key went no further
}

void EditorTest::enterInTheLastRowStaysThere() {
  WindowDriver driver;
  driver.LoadAndRead(Records(3));
  driver.ClickCell(3, 4);
  driver.Type("-7");
  driver.Press(Qt::Key_Return);
  QCOMPARE(driver.Cell(3, 4), QString("-7"));
  QCOMPARE(driver.Grid1().Row(), 3);
  QCOMPARE(driver.Grid1().Col(), 4);
  QVERIFY(!driver.Text1().IsOpen());
}

void EditorTest::anyTextCanBeCommittedAndStaysThroughARefusedWrite_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("empty") << "";
  QTest::newRow("letters") << "abc";
}

void EditorTest::anyTextCanBeCommittedAndStaysThroughARefusedWrite() {
  QFETCH(QString, typed);
  WindowDriver driver;
  const auto objectFile = driver.LoadAndRead({{5, 6, 7, 8}});
  driver.ClickCell(1, 2);
  driver.Press(Qt::Key_Delete);  // empties the selected text
  driver.Type(typed);
  driver.Press(Qt::Key_Return);
  QCOMPARE(driver.Cell(1, 2), typed);
  const std::vector<std::uint8_t> bytes = ReadBytes(objectFile);
  // Not a number, so the write refuses it, and the cell keeps what was typed.
  driver.Write();
  QCOMPARE(driver.Messages().Messages().size(), size_t{1});
  QCOMPARE(driver.Cell(1, 2), typed);
  QCOMPARE(ReadBytes(objectFile), bytes);
}

void EditorTest::clickingAButtonDropsTheEdit_data() {
  QTest::addColumn<QString>("button");
  QTest::newRow("Get Track Length") << "Command2";
  QTest::newRow("Read FB Values") << "Command1";
  QTest::newRow("Export FB Values") << "Command4";
}

void EditorTest::clickingAButtonDropsTheEdit() {
  QFETCH(QString, button);
  WindowDriver driver;
  driver.LoadAndRead(Records(3));
  driver.ClickCell(2, 3);
  driver.Type("99");
  driver.Dialog().Cancel();
  driver.Click(button.toLatin1().constData());
  QVERIFY(!driver.Text1().IsOpen());
  QCOMPARE(driver.Cell(2, 3), QString("21"));
  QVERIFY(driver.Dialog().AllAnswered());
}

void EditorTest::clickingAnotherCellDropsTheEditAndOpensThere() {
  WindowDriver driver;
  driver.LoadAndRead(Records(6));
  driver.ClickCell(2, 2);
  driver.Type("77");
  driver.ClickCell(5, 3);
  QCOMPARE(driver.Cell(2, 2), QString("11"));
  VerifyOpenOn(driver, 5, 3);
}

void EditorTest::tabDropsTheEdit() {
  WindowDriver driver;
  driver.LoadAndRead(Records(3));
  driver.ClickCell(1, 5);
  driver.Type("5");
  driver.Press(Qt::Key_Tab);
  QVERIFY(!driver.Text1().IsOpen());
  QCOMPARE(driver.Cell(1, 5), QString("-40"));
  QCOMPARE(QApplication::focusWidget(), &driver.Button("Command4"));
}

void EditorTest::clickAtStartUpOpensOnTheHeaderOfBack2() {
  WindowDriver driver;
  driver.ClickCell(0, 0);  // a fixed cell: the current cell stays where start-up left it
  VerifyOpenOn(driver, 0, 5);
  QCOMPARE(driver.Text1().text(), QString("Back2"));
  driver.Type("X");
  driver.Press(Qt::Key_Return);
  QCOMPARE(driver.Cell(0, 5), QString("X"));
  QCOMPARE(driver.Grid1().Row(), 1);
  driver.ClickCell(3, 3);
  VerifyOpenOn(driver, 3, 3);
  QCOMPARE(driver.Text1().text(), QString());
}

void EditorTest::clickOnTheHeaderRowKeepsTheCurrentCell_data() {
  QTest::addColumn<int>("column");
  QTest::newRow("the header of Back1") << 3;
  QTest::newRow("the header of Rec#") << 0;
  QTest::newRow("the header of Start") << 1;
}

void EditorTest::clickOnTheHeaderRowKeepsTheCurrentCell() {
  QFETCH(int, column);
  WindowDriver driver;
  driver.LoadAndRead(Records(5));
  driver.ClickCell(3, 4);
  driver.ClickCell(0, column);
  VerifyOpenOn(driver, 3, 4);
}

void EditorTest::clickOnARecordNumberOrStartOpensOnItsForward1_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::newRow("the record number of record 3") << 3 << 0;
  QTest::newRow("the start of record 7") << 7 << 1;
  QTest::newRow("the record number of the last record in view") << -1 << 0;
}

void EditorTest::clickOnARecordNumberOrStartOpensOnItsForward1() {
  QFETCH(int, row);
  QFETCH(int, column);
  WindowDriver driver;
  driver.LoadAndRead(Records(200));  // leaves the last record current, out of view
  Grid& grid = driver.Grid1();
  if (row < 0) {
    for (row = 1; grid.viewport()->rect().contains(grid.CellRect(row + 1, 0)); ++row) {
    }
  }
  const int topRow = grid.verticalScrollBar()->value();
  driver.ClickCell(row, column);
  VerifyOpenOn(driver, row, 2);
  QCOMPARE(grid.verticalScrollBar()->value(), topRow);  // the view stays where it was
  driver.Type("11");
  driver.Press(Qt::Key_Return);
  QCOMPARE(driver.Cell(row, 2), QString("11"));
  QCOMPARE(driver.Cell(200, 2), QString("209"));
}

void EditorTest::escapeDropsTheEditAndGivesTheGridTheFocus() {
  WindowDriver driver;
  driver.LoadAndRead(Records(5));
  driver.ClickCell(3, 4);
  driver.Type("77");
  driver.Press(Qt::Key_Escape);
  QVERIFY(!driver.Text1().IsOpen());
  QCOMPARE(driver.Cell(3, 4), QString("32"));
  QCOMPARE(QApplication::focusWidget(), &driver.Grid1());
  QCOMPARE(driver.Grid1().Row(), 3);
  QCOMPARE(driver.Grid1().Col(), 4);
  QVERIFY(!driver.Grid1().IsEdited(3, 4));
  driver.ClickCell(3, 4);  // opens again with the cell's text, not the one dropped
  QCOMPARE(driver.Text1().text(), QString("32"));
}

void EditorTest::scrollingDropsTheEdit_data() {
  QTest::addColumn<int>("scroll");
  QTest::newRow("the mouse wheel over the grid") << int(Scroll::Wheel);
  QTest::newRow("the mouse wheel over the editor") << int(Scroll::WheelOverTheEditor);
  QTest::newRow("a click on the scroll bar") << int(Scroll::ScrollBarClick);
  QTest::newRow("dragging the scroll bar") << int(Scroll::ScrollBarDrag);
}

void EditorTest::scrollingDropsTheEdit() {
  QFETCH(int, scroll);
  WindowDriver driver;
  driver.LoadAndRead(Records(200));
  driver.ClickCell(10, 3);
  driver.Type("11");
  QScrollBar& bar = *driver.Grid1().verticalScrollBar();
  ScrollTheGrid(driver, static_cast<Scroll>(scroll));
  // The grid moved as far as the wheel or the scroll bar took it, and no further: not back to
  // the cell whose edit was dropped.
  switch (static_cast<Scroll>(scroll)) {
    case Scroll::Wheel:
    case Scroll::WheelOverTheEditor:
      QCOMPARE(bar.value(), QApplication::wheelScrollLines());
      break;
    case Scroll::ScrollBarClick:
      QCOMPARE(bar.value(), bar.pageStep());
      break;
    case Scroll::ScrollBarDrag:
      QVERIFY(bar.value() > 0);
      break;
  }
  QVERIFY(!driver.Text1().IsOpen());
  QCOMPARE(QApplication::focusWidget(), &driver.Grid1());
  // The Enter meant for the edit reaches the grid, which changes nothing.
  const QStringList before = driver.State();
  driver.Press(Qt::Key_Return);
  QCOMPARE(driver.State(), before);
  QCOMPARE(driver.Cell(10, 3), QString("29"));
}

void EditorTest::editorShowsTheTextWhereTheCellShowsIt_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("records");
  QTest::newRow("a short value") << 2 << 3 << 3;
  QTest::newRow("a negative value") << 1 << 5 << 3;
  QTest::newRow("the header of Back2, at start-up") << 0 << 5 << 0;
}

void EditorTest::editorShowsTheTextWhereTheCellShowsIt() {
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(int, records);
  WindowDriver driver;
  if (records > 0) driver.LoadAndRead(Records(records));
  driver.Grid1().SetRow(row);
  driver.Grid1().SetCol(column);
  Grid& grid = driver.Grid1();
  const QImage cell = grid.viewport()->grab(grid.CellRect(row, column)).toImage();
  driver.ClickCell(0, 0);
  VerifyOpenOn(driver, row, column);
  QCOMPARE(driver.Text1().alignment() & Qt::AlignHorizontal_Mask,
           grid.Alignment(row, column) & Qt::AlignHorizontal_Mask);
  // Neither the selection's colours nor the text cursor are text.
  driver.Text1().deselect();
  driver.Text1().setReadOnly(true);
  const QImage editor = driver.Text1().grab().toImage();
  QCOMPARE(editor.size(), cell.size());
  const auto [cellFirst, cellLast] = InkColumns(cell);
  const auto [editorFirst, editorLast] = InkColumns(editor);
  QVERIFY(cellLast > cellFirst);
  // Within two pixels of the screen, what rounding the text's width may give: the text does
  // not jump when the editor opens (left-aligned, it would move by a third of the cell).
  const int pixel = 2 * qCeil(cell.devicePixelRatio());
  QVERIFY2(std::abs(editorFirst - cellFirst) <= pixel && std::abs(editorLast - cellLast) <= pixel,
           qPrintable(QString("text at %1 to %2 in the cell, %3 to %4 in the editor")
                          .arg(cellFirst)
                          .arg(cellLast)
                          .arg(editorFirst)
                          .arg(editorLast)));
}

void EditorTest::cellsAreAlignedAsFixedOrNot_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::addColumn<bool>("fixed");  // aligned as a fixed cell, to the left, or else to the right
  QTest::newRow("the header of Forward1") << 0 << 2 << true;
  QTest::newRow("Forward1 of the first record") << 1 << 2 << false;
  QTest::newRow("Back1 of the first record") << 1 << 3 << false;
  QTest::newRow("Back2 of the last record") << 3 << 5 << false;
  QTest::newRow("the record number of the first record") << 1 << 0 << true;
  QTest::newRow("the start of the first record") << 1 << 1 << true;
}

void EditorTest::cellsAreAlignedAsFixedOrNot() {
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(bool, fixed);
  WindowDriver driver;
  driver.LoadAndRead(Records(3));
  Grid& grid = driver.Grid1();
  for (int c = 0; c < kFbColumnCount; ++c) {
    grid.SetFixedAlignment(c, Qt::AlignLeft);
    grid.SetColAlignment(c, Qt::AlignRight);
  }
  const Qt::Alignment expected = fixed ? Qt::AlignLeft : Qt::AlignRight;
  QCOMPARE(grid.Alignment(row, column), expected);
  const QRect rect = grid.CellRect(row, column);
  const QImage cell = grid.viewport()->grab(rect).toImage();
  const auto [first, last] = InkColumns(cell);
  // The text lies nearer the side it is aligned to.
  const int leftGap = first;
  const int rightGap = cell.width() - 1 - last;
  QVERIFY2(last > first && (fixed ? leftGap < rightGap : rightGap < leftGap),
           qPrintable(QString("text at %1 to %2 of %3").arg(first).arg(last).arg(cell.width())));
  // The editor takes the same alignment.
  grid.SetRow(row);
  grid.SetCol(column);
  driver.ClickCell(0, 0);
  VerifyOpenOn(driver, row, column);
  QCOMPARE(driver.Text1().alignment() & Qt::AlignHorizontal_Mask, expected);
}

void EditorTest::clicksFindTheirCellWhenTheGridIsScrolled() {
  WindowDriver driver;
  driver.LoadAndRead(Records(200));
  driver.Grid1().verticalScrollBar()->setValue(150);
  QCOMPARE(driver.Grid1().CellRect(0, 0).top(), 0);   // the header stays
  QVERIFY(driver.Grid1().CellRect(20, 2).isEmpty());  // scrolled out of view, above
  const QRect record151 = driver.Grid1().CellRect(151, 0);
  QCOMPARE(record151.top(), driver.Grid1().CellRect(0, 0).bottom() + 1);
  driver.ClickCell(160, 3);
  VerifyOpenOn(driver, 160, 3);
  QCOMPARE(driver.Text1().text(), QString("179"));
  driver.Type("1");
  driver.Press(Qt::Key_Return);
  QCOMPARE(driver.Cell(160, 3), QString("1"));
  QCOMPARE(driver.Grid1().Row(), 161);
}

void EditorTest::editorOpensOnACurrentCellScrolledOutOfView() {
  WindowDriver driver;
  driver.LoadAndRead(Records(200));  // leaves the last record current, out of view
  QVERIFY(!driver.Grid1().viewport()->rect().intersects(driver.Grid1().CellRect(200, 5)));
  driver.ClickCell(0, 2);
  VerifyOpenOn(driver, 200, 5);
  QVERIFY(driver.Grid1().viewport()->rect().contains(driver.Grid1().CellRect(200, 5)));
}

void EditorTest::keysOnTheGridChangeNothing() {
  WindowDriver driver;
  driver.LoadAndRead(Records(3));
  QCOMPARE(QApplication::focusWidget(), &driver.Button("Command1"));  // clicked last
  driver.Grid1().setFocus();
  const QStringList before = driver.State();
  driver.Type("123");
  driver.Press(Qt::Key_Return);
  driver.Press(Qt::Key_Enter, Qt::KeypadModifier);
  driver.Press(Qt::Key_Delete);
  driver.Press(Qt::Key_F2);
  QCOMPARE(driver.State(), before);
}

void EditorTest::doubleClickDoesNoMoreThanItsFirstClick_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("editedRow");
  QTest::addColumn<int>("editedColumn");
  QTest::newRow("on a value") << 2 << 4 << 2 << 4;
  QTest::newRow("on a record number") << 2 << 0 << 2 << 2;
}

void EditorTest::doubleClickDoesNoMoreThanItsFirstClick() {
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(int, editedRow);
  QFETCH(int, editedColumn);
  WindowDriver driver;
  driver.LoadAndRead(Records(3));
  driver.ClickCell(row, column);
  const QStringList afterTheFirstClick = driver.State();
  // The second click reaches whatever lies in front at that place by then, as a press, the
  // double click and a release.
  const QPoint middle = CellInWindow(driver, row, column).center();
  QWidget* inFront = driver.Window().childAt(middle);
  const QPoint place = inFront->mapFrom(&driver.Window(), middle);
  QTest::mousePress(inFront, Qt::LeftButton, Qt::NoModifier, place);
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, place, inFront->mapToGlobal(place),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(inFront, &doubleClick);
  QTest::mouseRelease(inFront, Qt::LeftButton, Qt::NoModifier, place);
  QCOMPARE(driver.State(), afterTheFirstClick);
  VerifyOpenOn(driver, editedRow, editedColumn);
}

void EditorTest::anotherApplicationTakingTheFocusKeepsTheEdit() {
  WindowDriver driver;
  driver.LoadAndRead(Records(3));
  driver.ClickCell(2, 2);
  driver.Type("8");
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  QVERIFY(driver.Text1().IsOpen());
  driver.Window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&driver.Window()));
  QCOMPARE(QApplication::focusWidget(), &driver.Text1());
  driver.Press(Qt::Key_Return);
  QCOMPARE(driver.Cell(2, 2), QString("8"));
}

void EditorTest::editsInEveryStyleAndDirection_data() {
  QTest::addColumn<QString>("style");
  QTest::addColumn<Qt::LayoutDirection>("direction");
  // What Qt's -style and -reverse set for the whole program.
  for (const char* style : {"Fusion", "Windows"}) {
    QTest::addRow("%s, left to right", style) << style << Qt::LeftToRight;
    QTest::addRow("%s, right to left", style) << style << Qt::RightToLeft;
  }
}

void EditorTest::editsInEveryStyleAndDirection() {
  QFETCH(QString, style);
  QFETCH(Qt::LayoutDirection, direction);
  const QString before = QApplication::style()->name();
  QVERIFY(QApplication::setStyle(style) != nullptr);
  QApplication::setLayoutDirection(direction);
  {
    WindowDriver driver;
    QCOMPARE(driver.Grid1().layoutDirection(), direction);
    driver.LoadAndRead(Records(200));
    driver.ClickCell(4, 3);
    VerifyOpenOn(driver, 4, 3);
    driver.Type("55");
    driver.Press(Qt::Key_Return);
    QCOMPARE(driver.Cell(4, 3), QString("55"));
    driver.ClickCell(7, 5);  // a cell beside the scroll bar, whichever side it is on
    VerifyOpenOn(driver, 7, 5);
    driver.Press(Qt::Key_Escape);
    driver.Press(Qt::Key_Right);
    QCOMPARE(driver.Grid1().Col(), 5);  // Back2 is the last column either way
    driver.Press(Qt::Key_Left);
    QCOMPARE(driver.Grid1().Col(), 4);
    // Numbers read as they do left to right, -40 with its minus sign first, in the grid and in
    // the editor.
    Grid& grid = driver.Grid1();
    auto pictures = [&] {
      driver.ClickCell(1, 5);
      const QImage editor = driver.Text1().grab().toImage();
      driver.Press(Qt::Key_Escape);
      driver.Press(Qt::Key_Down);  // the frame away from Back2 of record 1
      return std::pair(grid.viewport()->grab(grid.CellRect(1, 5)).toImage(), editor);
    };
    const auto shown = pictures();
    QApplication::setLayoutDirection(Qt::LeftToRight);
    QVERIFY(shown == pictures());
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
  QApplication::setStyle(before);
}

}  // namespace kerbwise::testing

QTEST_MAIN(kerbwise::testing::EditorTest)
#include "editor_test.moc"
