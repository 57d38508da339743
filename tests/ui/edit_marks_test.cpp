// The marks of edited cells, through the real window: which commits mark a cell, what clears
// the marks and what keeps them, and that a marked cell stands out in a light, a dark and a
// high-contrast palette (colours_test checks that it reads).
#include <QApplication>
#include <QPalette>
#include <QTest>

#include "support/byte_image.h"
#include "support/palettes.h"
#include "support/window_driver.h"
#include "ui/grid.h"

namespace kerbwise::testing {
namespace {

// Commits `text` into the cell through the editor.
void Edit(WindowDriver& driver, int row, int column, const QString& text) {
  driver.ClickCell(row, column);
  driver.Type(text);
  driver.Press(Qt::Key_Return);
}

// The cell's background as painted, from a corner that no text, line or frame reaches.
QColor Background(const Grid& grid, int row, int column) {
  const QImage image = grid.viewport()->grab().toImage();
  const QRect cell = grid.CellRect(row, column);
  const qreal scale = image.devicePixelRatio();
  return image.pixelColor(qRound((cell.left() + 4) * scale), qRound((cell.top() + 4) * scale));
}

enum class Then { Read, Write, ReadOfTheWrongKind, WriteToTheWrongKind, Export, CancelledDialog };

}  // namespace

class EditMarksTest : public QObject {
  Q_OBJECT

 private slots:
  void committedValuesAreMarked();
  void markedCellsStandOut_data();
  void markedCellsStandOut();
  void successfulReadsAndWritesClearTheMarks_data();
  void successfulReadsAndWritesClearTheMarks();
};

void EditMarksTest::committedValuesAreMarked() {
  WindowDriver driver;
  driver.ClickCell(0, 0);  // at start-up, on the header of Back2: not a value cell
  driver.Type("X");
  driver.Press(Qt::Key_Return);
  QVERIFY(!driver.Grid1().IsEdited(0, 5));
  driver.LoadAndRead(Records(5));
  Edit(driver, 2, 3, "21");  // the same text again still counts as committed
  Edit(driver, 4, 5, "7");
  driver.ClickCell(1, 2);
  driver.Type("99");
  driver.Press(Qt::Key_Escape);  // dropped, not committed
  driver.ClickCell(3, 4);
  driver.Type("98");
  driver.Click("Command4");  // dropped by the focus leaving; the export dialog is dismissed
  for (int row = 0; row <= 5; ++row) {
    for (int column = 0; column < 6; ++column) {
      const bool committed = (row == 2 && column == 3) || (row == 4 && column == 5);
      QVERIFY2(driver.Grid1().IsEdited(row, column) == committed,
               qPrintable(QString("row %1, column %2").arg(row).arg(column)));
    }
  }
}

void EditMarksTest::markedCellsStandOut_data() {
  QTest::addColumn<QPalette>("palette");
  QTest::newRow("light palette") << LightPalette();
  QTest::newRow("dark palette") << DarkPalette();
  QTest::newRow("high-contrast palette") << HighContrastPalette();
}

void EditMarksTest::markedCellsStandOut() {
  QFETCH(QPalette, palette);
  const QPalette original = QApplication::palette();
  QApplication::setPalette(palette);
  {
    WindowDriver driver;
    driver.LoadAndRead(Records(5));
    Edit(driver, 2, 3, "5");
    const Grid& grid = driver.Grid1();
    const QColor marked = Background(grid, 2, 3);
    const QColor plain = Background(grid, 2, 4);
    QCOMPARE(marked, grid.Colours(2, 3).background);
    QVERIFY(marked != plain);
    QVERIFY(marked != grid.palette().color(QPalette::Highlight));
    QVERIFY(marked != QColor(192, 192, 255));  // the editor's own colour
    // Scrolled out of view and back, the mark comes back with its cell.
    driver.Grid1().setFocus();
    driver.Press(Qt::Key_End);
    QCOMPARE(Background(grid, 2, 3), marked);
  }
  QApplication::setPalette(original);
}

void EditMarksTest::successfulReadsAndWritesClearTheMarks_data() {
  QTest::addColumn<int>("then");
  QTest::addColumn<bool>("kept");
  QTest::newRow("a read") << int(Then::Read) << false;
  QTest::newRow("a write") << int(Then::Write) << false;
  QTest::newRow("a read of the wrong kind") << int(Then::ReadOfTheWrongKind) << true;
  QTest::newRow("a write to the wrong kind") << int(Then::WriteToTheWrongKind) << true;
  QTest::newRow("an export") << int(Then::Export) << true;
  QTest::newRow("a dismissed file dialog") << int(Then::CancelledDialog) << true;
}

void EditMarksTest::successfulReadsAndWritesClearTheMarks() {
  QFETCH(int, then);
  QFETCH(bool, kept);
  WindowDriver driver;
  const auto objectFile = driver.LoadAndRead(Records(3));
  Edit(driver, 1, 2, "4");
  Edit(driver, 3, 5, "-1");
  switch (static_cast<Then>(then)) {
    case Then::Read:
      driver.ReadFb(objectFile);
      break;
    case Then::Write:
      driver.Write();
      break;
    case Then::ReadOfTheWrongKind:
      driver.ReadFb(driver.WriteFile("bad.3do", {'4', 'O', 'D'}));
      break;
    case Then::WriteToTheWrongKind:
      driver.LoadTrackLength(driver.WriteTrackFile("next.trk", 10));
      driver.Write();
      break;
    case Then::Export:
      driver.Export(driver.Dir().Path() / "track1.fb");
      break;
    case Then::CancelledDialog:
      driver.Dialog().Cancel();
      driver.Click("Command1");
      break;
  }
  QCOMPARE(driver.Messages().Messages().size(),
           size_t{then == int(Then::ReadOfTheWrongKind) || then == int(Then::WriteToTheWrongKind)});
  QCOMPARE(driver.Grid1().IsEdited(1, 2), kept);
  QCOMPARE(driver.Grid1().IsEdited(3, 5), kept);
  QCOMPARE(Background(driver.Grid1(), 1, 2) == QColor(Qt::white), !kept);
}

}  // namespace kerbwise::testing

QTEST_MAIN(kerbwise::testing::EditMarksTest)
#include "edit_marks_test.moc"
