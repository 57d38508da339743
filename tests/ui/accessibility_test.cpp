// What assistive technology is told of the window, asked in-process through QAccessible: the
// window a window named by its caption, the labels named by what they show, and the grid a
// table with its counts, header cells, each cell's text and the current cell focused.
#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QTest>

#include "support/window_driver.h"
#include "ui/cell_editor.h"
#include "ui/grid.h"

namespace kerbwise::testing {
namespace {

// Qt keeps the interface in its own cache and owns it, so callers must not delete it. Asking again
// for the same living object gives the same pointer, which the pointer comparisons below rely on.
QAccessibleInterface* Accessible(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

// A missing interface becomes a text, so a comparison fails with a readable message and does not
// crash.
QString Name(const QAccessibleInterface* iface) {
  return iface != nullptr ? iface->text(QAccessible::Name) : QString("(none)");
}

const char* const kLabels[] = {"Label1", "Label2", "Label3", "Label4",
                               "Label6", "Label7", "Label8"};

// The grid's accessible table.
QAccessibleTableInterface& Table(WindowDriver& driver) {
  QAccessibleInterface* grid = Accessible(&driver.Grid1());
  // A function that returns a reference has no way to give back a failed check, so this ends the
  // whole test program.
  if (grid == nullptr || grid->tableInterface() == nullptr) qFatal("the grid is no table");
  return *grid->tableInterface();
}

// The accessible cell that is focused, as its row and column in the grid.
QString FocusedCell(WindowDriver& driver) {
  // The grid gives no focused child while the focus is elsewhere, which is told apart from a child
  // that lacks the focused state.
  QAccessibleInterface* cell = Accessible(&driver.Grid1())->focusChild();
  if (cell == nullptr) return "none";
  if (!cell->state().focused) return "not focused";
  // Children are numbered row by row, 6 to a row, with the header as row 0: index 26 is "4, 2".
  // The table interface leaves the header out, so the same cell is cellAt(3, 2) there.
  const int index = Accessible(&driver.Grid1())->indexOfChild(cell);
  return QString("%1, %2").arg(index / 6).arg(index % 6);
}

}  // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row of its
// `_data` function. Every test builds its own WindowDriver, so no window state carries over.
class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void windowIsAWindowNamedByItsCaption();
  void labelsAreNamedByWhatTheyShow();
  void buttonsAreNamedByTheirCaptions();
  void gridIsATableOfItsCells_data();
  void gridIsATableOfItsCells();
  void childrenAreTheCellsInOrder();
  void cellsOfTheRowsGoneAreDropped();
  void currentCellIsFocusedWhileTheGridHasTheFocus();
  void cellsTellTheirPlaceAndWhetherTheyAreShown();
  void committedTextIsReadAndMarkedEdited();
  void editorIsNamedByTheCellItEdits_data();
  void editorIsNamedByTheCellItEdits();
};

void AccessibilityTest::windowIsAWindowNamedByItsCaption() {
  WindowDriver driver;
  QAccessibleInterface* window = Accessible(&driver.Window());
  QCOMPARE(window->role(), QAccessible::Window);
  QCOMPARE(Name(window), QString("Kerbwise"));
  driver.LoadAndRead(Records(2));
  QCOMPARE(Name(window), QString("Kerbwise track1.trk track1.3do"));
  // Ties the name to the live caption, so the two cannot drift apart even if the expected text
  // above is changed.
  QCOMPARE(Name(window), driver.Window().windowTitle());
}

void AccessibilityTest::labelsAreNamedByWhatTheyShow() {
  WindowDriver driver;
  QCOMPARE(Name(Accessible(&driver.Label("Label1"))), QString("???? Meters"));
  QCOMPARE(Name(Accessible(&driver.Label("Label2"))), QString("???? FB records"));
  // The order matters: the length and the records are loaded first, and Label7 shows "Done!" after
  // the write.
  driver.LoadTrackLength(driver.WriteTrackFile("oval.trk", 2500));
  driver.ReadFb(driver.WriteObjectFile("oval.3do", Records(200)));
  driver.Write();
  // The leading space is part of the label's text and must survive in the accessible name.
  QCOMPARE(Name(Accessible(&driver.Label("Label1"))), QString(" 2500 Meters"));
  QCOMPARE(Name(Accessible(&driver.Label("Label2"))), QString(" 200 FB Records"));
  QCOMPARE(Name(Accessible(&driver.Label("Label7"))), QString("Done!"));
  for (const char* name : kLabels) {
    QAccessibleInterface* label = Accessible(&driver.Label(name));
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(Name(label), driver.Label(name).text());
  }
}

void AccessibilityTest::buttonsAreNamedByTheirCaptions() {
  WindowDriver driver;
  for (const char* name : {"Command1", "Command2", "Command3", "Command4"}) {
    QAccessibleInterface* button = Accessible(&driver.Button(name));
    QCOMPARE(button->role(), QAccessible::Button);
    // Qt drops a mnemonic's ampersand from a button's accessible name, so this equality holds for
    // captions without one.
    QCOMPARE(Name(button), driver.Button(name).text());
  }
  QCOMPARE(Name(Accessible(&driver.Grid1())), QString("FB records"));
}

void AccessibilityTest::gridIsATableOfItsCells_data() {
  QTest::addColumn<int>("records");
  // Stands for no file read at all, not for a file with 0 records.
  QTest::newRow("at start-up") << 0;
  QTest::newRow("10 records") << 10;
  QTest::newRow("2048 records") << 2048;
}

void AccessibilityTest::gridIsATableOfItsCells() {
  QFETCH(int, records);
  WindowDriver driver;
  if (records > 0) driver.LoadAndRead(Records(records));
  // Before any read the grid already has 999 empty rows below its header, and the table must
  // report them.
  const int rows = records > 0 ? records : 999;
  QAccessibleInterface* grid = Accessible(&driver.Grid1());
  QCOMPARE(grid->role(), QAccessible::Table);
  QAccessibleTableInterface& table = Table(driver);
  QCOMPARE(table.rowCount(), rows);
  QCOMPARE(table.columnCount(), 6);
  const QStringList headers{"Rec#", "Start", "Forward1", "Back1", "Forward2", "Back2"};
  for (int column = 0; column < 6; ++column) {
    QCOMPARE(table.columnDescription(column), headers[column]);
    // The first and last rows stand for the rest; with 2048 records these are table rows 0 and
    // 2047.
    for (const int row : {0, rows - 1}) {
      QAccessibleInterface* cell = table.cellAt(row, column);
      QVERIFY(cell != nullptr);
      QCOMPARE(cell->role(), QAccessible::Cell);
      // Table rows start below the header, so table row 0 is grid row 1.
      QCOMPARE(Name(cell), driver.Cell(row + 1, column));
      QAccessibleTableCellInterface* place = cell->tableCellInterface();
      QVERIFY(place != nullptr);
      QCOMPARE(place->rowIndex(), row);
      QCOMPARE(place->columnIndex(), column);
      QCOMPARE(place->table(), grid);
      const QList<QAccessibleInterface*> header = place->columnHeaderCells();
      QCOMPARE(header.size(), 1);
      QCOMPARE(header[0]->role(), QAccessible::ColumnHeader);
      QCOMPARE(Name(header[0]), headers[column]);
      // The record number in column 0 serves as the header of its row, so it has no row header
      // itself, while the other columns have one.
      QCOMPARE(place->rowHeaderCells().size(), column == 0 ? 0 : 1);
    }
  }
  // Back2 of the last record depends on the record count: -49 for 10 records and -2087 for 2048.
  // This catches a table that has the right size but shows the wrong row.
  if (records > 0) QCOMPARE(Name(table.cellAt(records - 1, 5)), QString::number(-(39 + records)));
  // One past the last row or column must give null, as callers may probe beyond the edge.
  QCOMPARE(table.cellAt(rows, 0), nullptr);
  QCOMPARE(table.cellAt(0, 6), nullptr);
  // The current cell does not count as selected.
  QCOMPARE(table.selectedCellCount(), 0);
}

void AccessibilityTest::childrenAreTheCellsInOrder() {
  WindowDriver driver;
  driver.LoadAndRead(Records(4));
  QAccessibleInterface* grid = Accessible(&driver.Grid1());
  // 4 records and the header make 5 rows, so there are 30 children.
  QCOMPARE(grid->childCount(), 5 * 6);
  for (int index = 0; index < grid->childCount(); ++index) {
    QAccessibleInterface* child = grid->child(index);
    // child and indexOfChild must be inverses of each other, as FocusedCell works out a cell's
    // place from its index.
    QCOMPARE(grid->indexOfChild(child), index);
    QCOMPARE(child->parent(), grid);
    QCOMPARE(Name(child), driver.Cell(index / 6, index % 6));
  }
  QCOMPARE(grid->child(5 * 6), nullptr);
  // Fewer rows after another read: the cells of the rows gone are gone.
  QAccessibleInterface* last = grid->child(4 * 6 + 2);
  driver.ReadFb(driver.WriteObjectFile("short.3do", Records(2)));
  // 2 records and the header leave 18 children. The cell held from before was at index 26, so it
  // no longer has a place and gets -1.
  QCOMPARE(grid->childCount(), 3 * 6);
  QCOMPARE(grid->indexOfChild(last), -1);
}

void AccessibilityTest::cellsOfTheRowsGoneAreDropped() {
  WindowDriver driver;
  driver.LoadAndRead(Records(4));
  QAccessibleInterface* grid = Accessible(&driver.Grid1());
  auto tellTheTable = [&] {
    // What Qt does with the grid's notice of a new table while assistive technology listens,
    // which offscreen none does.
    QAccessibleTableModelChangeEvent reset(&driver.Grid1(),
                                           QAccessibleTableModelChangeEvent::ModelReset);
    // Called directly on the table interface, since the notice would not arrive by itself here.
    // Without this call the checks on dropped cells would test nothing.
    grid->tableInterface()->modelChange(&reset);
  };
  // Ids are kept, not pointers: a dropped cell is destroyed and its pointer would dangle, while
  // looking up a dead id gives null.
  std::vector<QAccessible::Id> forward1;  // of rows 0 to 4
  for (int row = 0; row <= 4; ++row) {
    forward1.push_back(QAccessible::uniqueId(grid->child(row * 6 + 2)));
  }
  driver.ReadFb(driver.WriteObjectFile("short.3do", Records(2)));
  tellTheTable();
  for (int row = 0; row <= 4; ++row) {
    QAccessibleInterface* kept = QAccessible::accessibleInterface(forward1[row]);
    // The read of 2 records leaves grid rows 0 to 2. Their cells must be the very same objects as
    // before, so that assistive technology can go on using the ids it holds; rows 3 and 4 must be
    // gone from Qt's cache.
    if (row <= 2) {
      QVERIFY2(kept == grid->child(row * 6 + 2), qPrintable(QString("row %1").arg(row)));
      QCOMPARE(Name(kept), driver.Cell(row, 2));
    } else {
      QVERIFY2(kept == nullptr, qPrintable(QString("row %1 is gone, its cell kept").arg(row)));
    }
  }
  // Rows that come again have cells of their own, with the table's text.
  driver.ReadFb(driver.WriteObjectFile("long.3do", Records(5)));
  tellTheTable();
  // Rows 3 and 4 were dropped and are back, and row 5 is new. Each must get a valid cell that also
  // knows its index.
  for (const int row : {3, 4, 5}) {
    QAccessibleInterface* cell = grid->child(row * 6 + 2);
    QVERIFY(cell != nullptr && cell->isValid());
    QCOMPARE(Name(cell), driver.Cell(row, 2));
    QCOMPARE(grid->indexOfChild(cell), row * 6 + 2);
  }
}

void AccessibilityTest::currentCellIsFocusedWhileTheGridHasTheFocus() {
  WindowDriver driver;
  QCOMPARE(FocusedCell(driver), QString("0, 5"));  // start-up leaves the header of Back2
  driver.LoadAndRead(Records(5));
  QCOMPARE(FocusedCell(driver), QString("none"));  // the button has the focus
  driver.Grid1().setFocus();
  // The read made the last record's Back2 current, but it counts as focused only once the grid has
  // the focus.
  QCOMPARE(FocusedCell(driver), QString("5, 5"));
  driver.Press(Qt::Key_Up);
  driver.Press(Qt::Key_Home);
  // Up goes from row 5 to row 4, and Home goes to Forward1 in column 2, not to the fixed columns 0
  // and 1.
  QCOMPARE(FocusedCell(driver), QString("4, 2"));
  QAccessibleInterface* focused = Accessible(&driver.Grid1())->focusChild();
  // Grid row 4 is table row 3. Both ways to the cell must give one and the same interface.
  QCOMPARE(focused, Table(driver).cellAt(3, 2));
  QVERIFY(!Table(driver).cellAt(3, 3)->state().focused);
}

void AccessibilityTest::cellsTellTheirPlaceAndWhetherTheyAreShown() {
  WindowDriver driver;
  driver.LoadAndRead(Records(200));
  Grid& grid = driver.Grid1();
  // Table row 1 is grid row 2, the row that CellRect is asked for next.
  QAccessibleInterface* shown = Table(driver).cellAt(1, 3);
  const QRect cell = grid.CellRect(2, 3);
  // Accessible rectangles are in screen coordinates and the grid's are in its viewport's, so the
  // corner is mapped while the size stays.
  QCOMPARE(shown->rect(), QRect(grid.viewport()->mapToGlobal(cell.topLeft()), cell.size()));
  QVERIFY(!shown->state().invisible);
  // With 200 records this row is out of view. Its cell still exists, but it is marked invisible
  // and has an empty rectangle, not one outside the window.
  QAccessibleInterface* below = Table(driver).cellAt(150, 3);
  QVERIFY(below->state().invisible);
  QVERIFY(below->rect().isEmpty());
  const QPoint middle = shown->rect().center();
  // childAt takes screen coordinates too, so the middle of a cell's rectangle must lead back to
  // that cell.
  QCOMPARE(Accessible(&grid)->childAt(middle.x(), middle.y()), shown);
}

void AccessibilityTest::committedTextIsReadAndMarkedEdited() {
  WindowDriver driver;
  driver.LoadAndRead(Records(3));
  // Fetched once and kept through the edit and the write, so the checks show that an existing cell
  // reads the grid's present state and not a copy.
  QAccessibleInterface* cell = Table(driver).cellAt(1, 3);
  QCOMPARE(cell->text(QAccessible::Description), QString());
  driver.ClickCell(2, 3);
  driver.Type("123");
  driver.Press(Qt::Key_Return);
  QCOMPARE(Name(cell), QString("123"));
  // Enter puts the text into the grid but not into the file; the mark stays until the write below
  // clears it.
  QCOMPARE(cell->text(QAccessible::Description), QString("Edited, not yet written"));
  driver.Write();
  QCOMPARE(cell->text(QAccessible::Description), QString());
}

void AccessibilityTest::editorIsNamedByTheCellItEdits_data() {
  QTest::addColumn<int>("records");
  QTest::addColumn<int>("row");  // the cell clicked
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("name");
  // At start-up the header of Back2 is current, and a click on a fixed cell leaves it so.
  QTest::newRow("the header of Back2") << 0 << 0 << 1 << "Cell editor for the header of Back2";
  QTest::newRow("a value") << 12 << 5 << 3 << "Cell editor for Back1 of record 5";
  // A click on the record number opens the editor on Forward1 of that row, the same column that
  // Home goes to.
  QTest::newRow("a record number") << 12 << 11 << 0 << "Cell editor for Forward1 of record 11";
}

void AccessibilityTest::editorIsNamedByTheCellItEdits() {
  QFETCH(int, records);
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(QString, name);
  WindowDriver driver;
  if (records > 0) driver.LoadAndRead(Records(records));
  driver.ClickCell(row, column);
  QVERIFY(driver.Text1().IsOpen());
  QAccessibleInterface* editor = Accessible(&driver.Text1());
  QCOMPARE(editor->role(), QAccessible::EditableText);
  // Opening the editor moves the focus from the grid to it, which is what makes a screen reader
  // announce its name.
  QVERIFY(editor->state().focused);
  QCOMPARE(Name(editor), name);
  QVERIFY2(editor->text(QAccessible::Description).contains("Enter writes the value into the cell"),
           qPrintable(editor->text(QAccessible::Description)));
  // Named afresh for each cell it opens on.
  driver.Press(Qt::Key_Escape);
  // The interface is the one obtained before, so the name has to follow the cell. Even with
  // nothing read, row 1 exists among the 999 empty rows and is called record 1.
  driver.ClickCell(1, 5);
  QCOMPARE(Name(editor), QString("Cell editor for Back2 of record 1"));
}

}  // namespace kerbwise::testing

// Makes the application object and runs the slots. The moc output is included after it because a
// class with Q_OBJECT defined in a source file needs its meta-object code in the same file.
QTEST_MAIN(kerbwise::testing::AccessibilityTest)
#include "accessibility_test.moc"
