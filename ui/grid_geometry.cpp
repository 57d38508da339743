/*
 * Works out where cells lie in a viewport whose first rows and columns stay fixed while the rest
 * scroll by whole rows and columns. The scroll position is topRow_ and leftColumn_, the first cell
 * shown after the fixed ones, and only ScrollTo changes it after construction. Positions come from
 * adding up column widths and multiplying the row height, and the hit test and the lists of cells
 * shown build on the same sums, so they agree with what is painted.
 */
#include "ui/grid_geometry.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace kerbwise {

// The row height is at least 1 because CellAt and PageRows divide by it.
GridGeometry::GridGeometry(std::vector<int> columnWidths, int rowHeight, int rowCount,
                           int fixedRows, int fixedColumns)
    : columnWidths_(std::move(columnWidths)),
      rowHeight_(std::max(rowHeight, 1)),
      rowCount_(rowCount),
      fixedRows_(fixedRows),
      fixedColumns_(fixedColumns),
      topRow_(fixedRows),
      leftColumn_(fixedColumns) {}

// The inner max keeps the upper bound from falling below the lower one, which std::clamp does not
// allow, when only fixed rows or columns exist.
void GridGeometry::ScrollTo(int topRow, int leftColumn) {
  topRow_ = std::clamp(topRow, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
  leftColumn_ = std::clamp(leftColumn, fixedColumns_, std::max(fixedColumns_, ColumnCount() - 1));
}

bool GridGeometry::IsFixed(GridCell cell) const {
  return cell.row < fixedRows_ || cell.column < fixedColumns_;
}

int GridGeometry::FixedWidth() const {
  return std::accumulate(columnWidths_.begin(), columnWidths_.begin() + fixedColumns_, 0);
}

// With rows of 20, a fixed height of 20 and topRow_ at 5, row 7 starts at 20 + (7 - 5) * 20 = 60.
int GridGeometry::RowTop(int row) const {
  if (row < fixedRows_) return row * rowHeight_;
  return FixedHeight() + (row - topRow_) * rowHeight_;
}

// A column that scrolls must not lie before leftColumn_, or the range summed would run backwards;
// CellRect rules that out before calling.
int GridGeometry::ColumnLeft(int column) const {
  if (column < fixedColumns_) {
    return std::accumulate(columnWidths_.begin(), columnWidths_.begin() + column, 0);
  }
  return FixedWidth() +
         std::accumulate(columnWidths_.begin() + leftColumn_, columnWidths_.begin() + column, 0);
}

QRect GridGeometry::CellRect(GridCell cell) const {
  if (cell.row < 0 || cell.row >= rowCount_ || cell.column < 0 || cell.column >= ColumnCount()) {
    return {};
  }
  if ((cell.row >= fixedRows_ && cell.row < topRow_) ||
      (cell.column >= fixedColumns_ && cell.column < leftColumn_)) {
    return {};
  }
  return {ColumnLeft(cell.column), RowTop(cell.row),
          columnWidths_[static_cast<std::size_t>(cell.column)], rowHeight_};
}

std::optional<GridCell> GridGeometry::CellAt(QPoint point) const {
  if (point.x() < 0 || point.y() < 0) return std::nullopt;
  // In that same layout y = 65 first gives 3, past the one fixed row, and then 5 + (65 - 20) / 20
  // = 7.
  int row = point.y() / rowHeight_;
  if (row >= fixedRows_) row = topRow_ + (point.y() - FixedHeight()) / rowHeight_;
  if (row >= rowCount_) return std::nullopt;
  // The extra pixel is needed because ColumnsShown leaves out a column whose left edge equals the
  // width.
  for (const int column : ColumnsShown(point.x() + 1)) {
    if (CellRect({row, column}).contains(point)) return GridCell{row, column};
  }
  return std::nullopt;
}

// Includes a last row that is only partly visible, unlike PageRows, which counts whole rows.
std::vector<int> GridGeometry::RowsShown(int height) const {
  std::vector<int> rows;
  for (int row = 0; row < std::min(fixedRows_, rowCount_) && RowTop(row) < height; ++row) {
    rows.push_back(row);
  }
  for (int row = topRow_; row < rowCount_ && RowTop(row) < height; ++row) rows.push_back(row);
  return rows;
}

std::vector<int> GridGeometry::ColumnsShown(int width) const {
  std::vector<int> columns;
  for (int column = 0; column < fixedColumns_ && ColumnLeft(column) < width; ++column) {
    columns.push_back(column);
  }
  for (int column = leftColumn_; column < ColumnCount() && ColumnLeft(column) < width; ++column) {
    columns.push_back(column);
  }
  return columns;
}

int GridGeometry::PageRows(int height) const {
  return std::max(1, (height - FixedHeight()) / rowHeight_);
}

int GridGeometry::LastTopRow(int height) const {
  return std::max(fixedRows_, rowCount_ - PageRows(height));
}

// Walks back from the last column while whole columns fit. With six columns of 100, two of them
// fixed, and 250 left beside those, it stops at column 4. If not even the last column fits, the
// result is that column.
int GridGeometry::LastLeftColumn(int width) const {
  int room = width - FixedWidth();
  int column = ColumnCount();
  while (column > fixedColumns_ && room >= columnWidths_[static_cast<std::size_t>(column - 1)]) {
    room -= columnWidths_[static_cast<std::size_t>(column - 1)];
    --column;
  }
  return std::max(std::min(column, ColumnCount() - 1), fixedColumns_);
}

// Moves no further than needed: with 10 whole rows and topRow_ at 5, rows 5 to 14 are in view, and
// row 15 gives 15 - 10 + 1 = 6.
int GridGeometry::TopRowShowing(int row, int height) const {
  if (row < fixedRows_) return topRow_;
  if (row < topRow_) return row;
  const int whole = PageRows(height);
  return row >= topRow_ + whole ? row - whole + 1 : topRow_;
}

int GridGeometry::LeftColumnShowing(int column, int width) const {
  if (column < fixedColumns_) return leftColumn_;
  if (column < leftColumn_) return column;
  // Advances column by column until the wanted one's right edge fits, and stops at that column
  // itself when it is wider than the room.
  int left = leftColumn_;
  auto rightEdge = [&](int first) {
    return FixedWidth() +
           std::accumulate(columnWidths_.begin() + first, columnWidths_.begin() + column + 1, 0);
  };
  while (left < column && rightEdge(left) > width) ++left;
  return left;
}

}  // namespace kerbwise
