#pragma once

#include <QPoint>
#include <QRect>
#include <compare>
#include <optional>
#include <vector>

namespace kerbwise {

struct GridCell {
  int row = 0;
  int column = 0;
  friend auto operator<=>(const GridCell&, const GridCell&) = default;
};

// Where each cell of the grid lies in its viewport, in pixels: the fixed rows and columns
// first, then the scrolled ones from the first row and column shown. Painting and
// hit-testing both go through it, so what is drawn is what is clicked.
class GridGeometry {
 public:
  GridGeometry(std::vector<int> columnWidths, int rowHeight, int rowCount, int fixedRows,
               int fixedColumns);

  // The first scrolled row and column shown; the scroll bars' values count from there.
  void ScrollTo(int topRow, int leftColumn);
  int TopRow() const { return topRow_; }
  int LeftColumn() const { return leftColumn_; }

  int RowCount() const { return rowCount_; }
  int ColumnCount() const { return static_cast<int>(columnWidths_.size()); }
  bool IsFixed(GridCell cell) const;

  // Empty for a cell scrolled out of view; may lie past the viewport's far edges.
  QRect CellRect(GridCell cell) const;
  std::optional<GridCell> CellAt(QPoint point) const;

  // The rows and columns of which some part lies inside a viewport of that size, in order.
  std::vector<int> RowsShown(int height) const;
  std::vector<int> ColumnsShown(int width) const;
  // The scrolled rows that fit whole below the fixed ones; at least one.
  int PageRows(int height) const;
  // The largest first row and column that still show the last ones whole.
  int LastTopRow(int height) const;
  int LastLeftColumn(int width) const;
  // The first row and column to show so that the cell lies whole in view, if it can.
  int TopRowShowing(int row, int height) const;
  int LeftColumnShowing(int column, int width) const;

 private:
  int RowTop(int row) const;  // for rows in view
  int ColumnLeft(int column) const;
  int FixedHeight() const { return fixedRows_ * rowHeight_; }
  int FixedWidth() const;

  std::vector<int> columnWidths_;
  int rowHeight_;
  int rowCount_;
  int fixedRows_;
  int fixedColumns_;
  int topRow_;
  int leftColumn_;
};

}  // namespace kerbwise
