// The grid on its own: the one mapping from cells to pixels that painting and hit-testing
// share, with the fixed row and columns, scrolling, sizes in twips, and painting that costs
// no more for 2048 records than for a screenful.
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "support/text_recording_device.h"
#include "ui/grid.h"
#include "ui/grid_geometry.h"
#include "ui/twips.h"

// Qt's data tables carry their values in QVariant, so GridCell has to be a known metatype before
// addColumn and QFETCH can use it. The macro specialises a Qt template and must stand at global
// scope, outside the namespace.
Q_DECLARE_METATYPE(kerbwise::GridCell)

namespace kerbwise::testing {
namespace {

// One fixed row and two fixed columns, so the scrolling cells begin at x = 134 and y = 16. The row
// count includes the header: with 100, the last row is 99.
GridGeometry SixColumns(int rowCount) { return {{67, 67, 67, 67, 67, 67}, 16, rowCount, 1, 2}; }

// Where a row or a column of the grid begins, in twips from the grid's own top-left corner.
int RowPos(const Grid& grid, int row) {
  // CellRect measures from the viewport, which the frame sets in from the grid's corner, so that
  // offset is added in pixels before converting.
  return Twips::Of(grid).FromPixelsY(grid.viewport()->y() + grid.CellRect(row, 0).top());
}
int ColPos(const Grid& grid, int column) {
  return Twips::Of(grid).FromPixelsX(grid.viewport()->x() + grid.CellRect(0, column).left());
}

struct Painting {
  int texts;        // the texts drawn
  int cellsInView;  // the cells that lie at least in part in the viewport
};

// The grid showing a table of that many records, each cell holding a text, painted once.
Painting PaintRecords(int records) {
  // One row more than the records, for the header in row 0.
  FbTable table(records + 1);
  for (int row = 0; row <= records; ++row) {
    // With a text in each cell, the number of texts drawn can stand for the number of cells
    // painted.
    for (int column = 0; column < kFbColumnCount; ++column) table.SetCell(row, column, "7");
  }
  Grid grid(table, nullptr);
  grid.resize(430, 401);
  TextRecordingDevice device(grid);
  grid.render(&device);
  const QRect view = grid.viewport()->rect();
  int columns = 0;
  for (int column = 0; column < kFbColumnCount; ++column) {
    columns += grid.CellRect(0, column).intersects(view) ? 1 : 0;
  }
  // The + 1 counts a last row cut by the lower edge. Where the height is an exact multiple of the
  // row height it counts a row too many, so this is an upper bound.
  return {static_cast<int>(device.TextFonts().size()),
          columns * (view.height() / grid.CellRect(0, 0).height() + 1)};
}

}  // namespace

// Qt Test runs each private slot as a test, once for each row of its _data slot if it has one. The
// first tests ask GridGeometry alone, with exact pixels; those from paintsOnlyTheCellsInView on
// use a real Grid over an FbTable, where sizes depend on font and screen and are read back from
// the grid.
class GridTest : public QObject {
  Q_OBJECT

 private slots:
  void cellRectangles_data();
  void cellRectangles();
  void everyCellShownIsFoundWhereItIsDrawn_data();
  void everyCellShownIsFoundWhereItIsDrawn();
  void pointsOutsideTheCellsFindNone();
  void scrollingStopsWithTheLastRowAndColumnInView();
  void scrollingBringsACellIntoView();
  void columnsEndingAtTheVisibleEdge_data();
  void columnsEndingAtTheVisibleEdge();
  void paintsOnlyTheCellsInView();
  void linesPartEveryTwoRowsAtAnyScale();
  void sizesAndPlacesAreInTwips();
  void changedRowCountKeepsTheHeaderRow();
  void anyCellCanBeMadeCurrent();
};

void GridTest::cellRectangles_data() {
  QTest::addColumn<int>("topRow");
  QTest::addColumn<int>("leftColumn");
  QTest::addColumn<GridCell>("cell");
  QTest::addColumn<QRect>("rect");
  QTest::newRow("header of Rec#") << 1 << 2 << GridCell{0, 0} << QRect(0, 0, 67, 16);
  QTest::newRow("Forward1 of record 1") << 1 << 2 << GridCell{1, 2} << QRect(134, 16, 67, 16);
  QTest::newRow("Back2 of record 5") << 1 << 2 << GridCell{5, 5} << QRect(335, 80, 67, 16);
  QTest::newRow("header, scrolled") << 11 << 3 << GridCell{0, 0} << QRect(0, 0, 67, 16);
  // Column 2 is scrolled away, so column 3 takes its place right after the two fixed columns, at 2
  // * 67 = 134.
  QTest::newRow("header of Back1, scrolled") << 11 << 3 << GridCell{0, 3} << QRect(134, 0, 67, 16);
  QTest::newRow("record number, scrolled") << 11 << 3 << GridCell{11, 0} << QRect(0, 16, 67, 16);
  // Five rows below the top row: 16 + (25 - 20) * 16 = 96. Column 1 is fixed and stays at 67.
  QTest::newRow("start, scrolled") << 20 << 3 << GridCell{25, 1} << QRect(67, 96, 67, 16);
  QTest::newRow("first row shown, scrolled")
      << 11 << 3 << GridCell{11, 3} << QRect(134, 16, 67, 16);
  // Row 5 lies between the fixed row and top row 11, and a cell out of view that way has an empty
  // rectangle.
  QTest::newRow("a row scrolled away") << 11 << 3 << GridCell{5, 3} << QRect();
  QTest::newRow("a column scrolled away") << 11 << 3 << GridCell{12, 2} << QRect();
  QTest::newRow("past the last row") << 1 << 2 << GridCell{100, 2} << QRect();
  QTest::newRow("past the last column") << 1 << 2 << GridCell{1, 6} << QRect();
}

void GridTest::cellRectangles() {
  QFETCH(int, topRow);
  QFETCH(int, leftColumn);
  QFETCH(GridCell, cell);
  QFETCH(QRect, rect);
  GridGeometry geometry = SixColumns(100);
  geometry.ScrollTo(topRow, leftColumn);
  QCOMPARE(geometry.CellRect(cell), rect);
}

void GridTest::everyCellShownIsFoundWhereItIsDrawn_data() {
  QTest::addColumn<int>("topRow");
  QTest::addColumn<int>("leftColumn");
  QTest::newRow("at the start") << 1 << 2;
  QTest::newRow("scrolled down") << 57 << 2;
  QTest::newRow("scrolled down and right") << 90 << 4;
}

void GridTest::everyCellShownIsFoundWhereItIsDrawn() {
  QFETCH(int, topRow);
  QFETCH(int, leftColumn);
  GridGeometry geometry = SixColumns(100);
  geometry.ScrollTo(topRow, leftColumn);
  const std::vector<int> rows = geometry.RowsShown(200);
  const std::vector<int> columns = geometry.ColumnsShown(300);
  QCOMPARE(rows.front(), 0);
  QCOMPARE(rows[1], topRow);
  QCOMPARE(columns[2], leftColumn);
  for (const int row : rows) {
    for (const int column : columns) {
      const GridCell cell{row, column};
      const QRect rect = geometry.CellRect(cell);
      QVERIFY(!rect.isEmpty());
      // QRect's bottomRight is the last pixel inside the cell, so the two corners catch a hit test
      // that is off by one where neighbouring cells meet.
      for (const QPoint point : {rect.topLeft(), rect.center(), rect.bottomRight()}) {
        QCOMPARE(geometry.CellAt(point), std::optional<GridCell>(cell));
      }
    }
  }
}

void GridTest::pointsOutsideTheCellsFindNone() {
  GridGeometry geometry = SixColumns(4);
  QCOMPARE(geometry.CellAt({10, 4 * 16 + 1}), std::nullopt);  // below the last row
  QCOMPARE(geometry.CellAt({6 * 67 + 1, 10}), std::nullopt);  // right of the last column
  // A search that compares x with the right edges alone would take -1 for column 0.
  QCOMPARE(geometry.CellAt({-1, 5}), std::nullopt);
}

void GridTest::scrollingStopsWithTheLastRowAndColumnInView() {
  const GridGeometry geometry = SixColumns(100);
  // The 5 pixels left over hold no whole row and do not count: rows 90 to 99 fill the ten places.
  QCOMPARE(geometry.LastTopRow(16 + 10 * 16 + 5), 90);  // ten whole rows below the header
  QCOMPARE(SixColumns(5).LastTopRow(400), 1);           // all rows in view: no scrolling
  QCOMPARE(geometry.LastLeftColumn(134 + 150), 4);      // Forward2 and Back2 fit beside
  QCOMPARE(geometry.LastLeftColumn(500), 2);
  // Not even one column fits in 10 pixels, yet scrolling still goes as far as the last column and
  // no further.
  QCOMPARE(geometry.LastLeftColumn(134 + 10), 5);
}

void GridTest::scrollingBringsACellIntoView() {
  GridGeometry geometry = SixColumns(100);
  const int height = 16 + 10 * 16;
  QCOMPARE(geometry.TopRowShowing(5, height), 1);    // already in view
  // Scrolling down goes just far enough: rows 21 to 30 fill the ten places. The call answers
  // without scrolling, as the next line still gets 1.
  QCOMPARE(geometry.TopRowShowing(30, height), 21);  // the last row in view
  QCOMPARE(geometry.TopRowShowing(0, height), 1);    // fixed: always in view
  geometry.ScrollTo(50, 2);
  // A row above the view becomes the top row, so the direction decides at which edge it appears.
  QCOMPARE(geometry.TopRowShowing(20, height), 20);  // the first row in view
  // Beside the fixed columns 100 pixels hold one whole column, so column 5 must itself be the
  // leftmost.
  QCOMPARE(geometry.LeftColumnShowing(5, 134 + 100), 5);
  QCOMPARE(geometry.LeftColumnShowing(1, 134 + 100), 2);
}

void GridTest::columnsEndingAtTheVisibleEdge_data() {
  QTest::addColumn<int>("leftColumn");
  QTest::addColumn<int>("width");  // of the viewport
  QTest::addColumn<std::vector<int>>("shown");
  QTest::addColumn<int>("leftShowingForward2");
  QTest::addColumn<int>("leftShowingBack2");
  // Columns of 67 pixels: Rec# and Start fixed, then Forward1 from 134 on.
  QTest::newRow("the edge at the end of Rec#") << 2 << 67 << std::vector<int>{0} << 4 << 5;
  QTest::newRow("a pixel of Start in view") << 2 << 68 << std::vector<int>{0, 1} << 4 << 5;
  QTest::newRow("the edge at the end of Start") << 2 << 134 << std::vector<int>{0, 1} << 4 << 5;
  // Five columns end at 5 * 67 = 335, so Forward2 is whole and nothing moves. Back2 would end at
  // 402; with column 3 leftmost it ends at 335 and fits.
  QTest::newRow("the edge at the end of Forward2")
      << 2 << 335 << std::vector<int>{0, 1, 2, 3, 4} << 2 << 3;
  // One pixel less, and Forward2 still counts as shown but no longer as whole, so both answers
  // move on by one column.
  QTest::newRow("the edge a pixel before the end of Forward2")
      << 2 << 334 << std::vector<int>{0, 1, 2, 3, 4} << 3 << 4;
  QTest::newRow("the edge at the end of Back2")
      << 2 << 402 << std::vector<int>{0, 1, 2, 3, 4, 5} << 2 << 2;
  QTest::newRow("scrolled, the edge at the end of Back2")
      << 3 << 335 << std::vector<int>{0, 1, 3, 4, 5} << 3 << 3;
}

void GridTest::columnsEndingAtTheVisibleEdge() {
  QFETCH(int, leftColumn);
  QFETCH(int, width);
  QFETCH(std::vector<int>, shown);
  QFETCH(int, leftShowingForward2);
  QFETCH(int, leftShowingBack2);
  GridGeometry geometry = SixColumns(100);
  geometry.ScrollTo(1, leftColumn);
  QCOMPARE(geometry.ColumnsShown(width), shown);
  QCOMPARE(geometry.LeftColumnShowing(4, width), leftShowingForward2);
  QCOMPARE(geometry.LeftColumnShowing(5, width), leftShowingBack2);
}

void GridTest::paintsOnlyTheCellsInView() {
  const Painting screenful = PaintRecords(100);
  // Strictly more than two rows' worth below the bound: one row may be the surplus of the
  // estimate, or be cut off.
  QVERIFY(screenful.texts > screenful.cellsInView - 2 * kFbColumnCount);  // the last may be cut
  QVERIFY(screenful.texts <= screenful.cellsInView);
  // Both tables are longer than the view, so the counts must be equal, not merely close.
  QCOMPARE(PaintRecords(2048).texts, screenful.texts);
}

void GridTest::linesPartEveryTwoRowsAtAnyScale() {
  FbTable table(40);
  Grid grid(table, nullptr);
  grid.resize(430, 401);
  grid.SetRow(39);  // its frame out of the way
  // The image is in device pixels while CellRect is in logical ones, hence the factor on each
  // coordinate below.
  const QImage image = grid.viewport()->grab().toImage();
  const qreal scale = image.devicePixelRatio();
  const QColor lines[] = {grid.palette().color(QPalette::Dark), QColor(192, 192, 192)};
  const int rowsInView = grid.viewport()->height() / grid.CellRect(0, 0).height();
  for (const int column : {0, 3}) {
    const int x = qRound(grid.CellRect(1, column).center().x() * scale);
    for (int row = 0; row + 1 < rowsInView; ++row) {
      const QColor line = lines[column < 2 || row == 0 ? 0 : 1];  // below a fixed cell, or not
      // The scan runs from centre to centre because at a fractional scale the line may round to
      // either neighbouring pixel. At 1.5, a row of 16 covers 24 device pixels.
      const int from = qRound(grid.CellRect(row, column).center().y() * scale);
      const int to = qRound(grid.CellRect(row + 1, column).center().y() * scale);
      bool parted = false;
      for (int y = from; y <= to; ++y) {
        // rgb() compares eight-bit channels without alpha, where comparing the QColor objects
        // would also compare their finer internal form.
        parted = parted || image.pixelColor(x, y).rgb() == line.rgb();
      }
      QVERIFY2(parted, qPrintable(QString("rows %1 and %2 of column %3 at a scale of %4")
                                      .arg(row)
                                      .arg(row + 1)
                                      .arg(column)
                                      .arg(scale)));
    }
  }
}

void GridTest::sizesAndPlacesAreInTwips() {
  FbTable table(50);
  Grid grid(table, nullptr);
  grid.resize(430, 401);
  const Twips twips = Twips::Of(grid);
  for (int column = 0; column < kFbColumnCount; ++column) grid.SetColWidth(column, 1000);
  // Widening column 3 leaves its own start alone, since that depends on the columns before it; the
  // check of ColPos below relies on this.
  grid.SetColWidth(3, 1500);
  QCOMPARE(grid.CellRect(1, 3).width(), twips.ToPixelsX(1500));
  QCOMPARE(grid.CellRect(1, 2).width(), twips.ToPixelsX(1000));
  const int rowPixels = grid.CellRect(1, 2).height();
  QVERIFY(rowPixels >= twips.ToPixelsY(240));
  const int frame = grid.viewport()->x();
  QCOMPARE(ColPos(grid, 0), twips.FromPixelsX(frame));
  // Each column is turned into whole pixels by itself, so the start is three times one width, not
  // the width of 3000 twips. At 96 dpi 1000 twips are 66.7 pixels: three columns of 67 take 201,
  // while 3000 twips are 200.
  QCOMPARE(ColPos(grid, 3), twips.FromPixelsX(frame + 3 * twips.ToPixelsX(1000)));
  QCOMPARE(RowPos(grid, 2), twips.FromPixelsY(grid.viewport()->y() + 2 * rowPixels));
  // The bar counts from 0 and the first scrolling row is 1, so the top row is the value plus one.
  grid.verticalScrollBar()->setValue(10);  // row 11 comes right below the header
  QCOMPARE(RowPos(grid, 11), twips.FromPixelsY(grid.viewport()->y() + rowPixels));
  QCOMPARE(RowPos(grid, 0), twips.FromPixelsY(grid.viewport()->y()));
}

void GridTest::changedRowCountKeepsTheHeaderRow() {
  FbTable table(10);
  table.SetCell(5, 2, "5");
  Grid grid(table, nullptr);
  grid.SetRow(9);
  table.SetRowCount(3);
  // The table is resized first and the grid told afterwards; the current row, 9, is then brought
  // back to the last one left, 2.
  grid.TableChanged();
  QCOMPARE(grid.Rows(), 3);
  QCOMPARE(grid.Row(), 2);
  QCOMPARE(table.Cell(0, 0), std::string("Rec#"));
  table.SetRowCount(8);
  grid.TableChanged();
  // Row 5 held a text before the table shrank. Growing again must give an empty row, not bring the
  // old text back.
  QCOMPARE(table.Cell(5, 2), std::string());
}

void GridTest::anyCellCanBeMadeCurrent() {
  FbTable table(4);
  Grid grid(table, nullptr);
  for (const GridCell cell : {GridCell{0, 0}, GridCell{0, 5}, GridCell{3, 1}, GridCell{2, 4}}) {
    // Row and column are set apart, so a mixed cell is current in between: going from 0, 5 to 3, 1
    // passes through 3, 5. The text may be set only after both.
    grid.SetRow(cell.row);
    grid.SetCol(cell.column);
    grid.SetText(QString("at %1 %2").arg(cell.row).arg(cell.column));
    QCOMPARE(grid.Text(), QString("at %1 %2").arg(cell.row).arg(cell.column));
    // Reading the table as well shows that the text reached the right cell there, not just that
    // the grid agrees with itself.
    QCOMPARE(table.Cell(cell.row, cell.column), grid.Text().toStdString());
  }
}

}  // namespace kerbwise::testing

// The macro supplies a main with a QApplication, which widgets need. The moc output is included
// below it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(kerbwise::testing::GridTest)
#include "grid_test.moc"
