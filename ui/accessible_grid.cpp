/*
 * Presents the grid to Qt's accessibility layer as a table whose cell interfaces are made on
 * demand. Lookups by child index, table position, screen point or focus all go through one
 * function, which checks the range and keeps a map from cell to registered id, so asking twice
 * gives the same interface. A cell holds only a guarded pointer to the grid and its position, and
 * reads text, geometry and state from the grid when asked.
 */
#include "ui/accessible_grid.h"

#include <QWidget>
#include <QWindow>

#include "ui/grid.h"
#include "workspace/fb_table.h"

namespace kerbwise {

AccessibleGrid::AccessibleGrid(Grid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

AccessibleGrid::~AccessibleGrid() {
  // Registration hands each cell to Qt's accessibility cache, which then owns it, so it is deleted
  // through its id and not with delete.
  for (const auto& [cell, id] : cells_) QAccessible::deleteAccessibleInterface(id);
}

Grid& AccessibleGrid::TheGrid() const { return *static_cast<Grid*>(widget()); }

QAccessibleInterface* AccessibleGrid::Cell(int row, int column) const {
  // Rows here are the grid's own, header row included; callers that count records add
  // kFirstRecordRow first.
  if (row < 0 || row >= TheGrid().Rows() || column < 0 || column >= kFbColumnCount) {
    return nullptr;
  }
  const GridCell cell{row, column};
  if (const auto known = cells_.find(cell); known != cells_.end()) {
    return QAccessible::accessibleInterface(known->second);
  }
  auto* made = new AccessibleGridCell(&TheGrid(), cell);
  cells_.emplace(cell, QAccessible::registerAccessibleInterface(made));
  return made;
}

void* AccessibleGrid::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

int AccessibleGrid::childCount() const { return TheGrid().Rows() * kFbColumnCount; }

QAccessibleInterface* AccessibleGrid::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  // With 10 columns, for example, index 23 is row 2, column 3; indexOfChild turns that back into 2
  // * 10 + 3.
  return Cell(index / kFbColumnCount, index % kFbColumnCount);
}

int AccessibleGrid::indexOfChild(const QAccessibleInterface* child) const {
  // Only cells already made are searched, since an interface that Cell never handed out cannot be
  // a child.
  for (const auto& [cell, id] : cells_) {
    if (QAccessible::accessibleInterface(id) == child) {
      // A cell can outlive its row until modelChange runs; until then it has no index.
      return cell.row < TheGrid().Rows() ? cell.row * kFbColumnCount + cell.column : -1;
    }
  }
  return -1;
}

QAccessibleInterface* AccessibleGrid::childAt(int x, int y) const {
  const Grid& grid = TheGrid();
  const QPoint inViewport = grid.viewport()->mapFromGlobal(QPoint(x, y));
  // Points over the grid's frame or scroll bars lie outside the viewport and belong to no cell.
  if (!grid.viewport()->rect().contains(inViewport)) return nullptr;
  const auto cell = grid.CellAt(inViewport);
  return cell ? Cell(cell->row, cell->column) : nullptr;
}

QAccessibleInterface* AccessibleGrid::focusChild() const {
  const Grid& grid = TheGrid();
  return grid.hasFocus() ? Cell(grid.Row(), grid.Col()) : nullptr;
}

// The table's rows are the grid's rows after the header row.
QAccessibleInterface* AccessibleGrid::cellAt(int row, int column) const {
  return Cell(row + kFirstRecordRow, column);
}

QString AccessibleGrid::columnDescription(int column) const {
  const QAccessibleInterface* header = Cell(kHeaderRow, column);
  return header != nullptr ? header->text(QAccessible::Name) : QString();
}

QString AccessibleGrid::rowDescription(int row) const {
  const QAccessibleInterface* number = Cell(row + kFirstRecordRow, kRecordNumberColumn);
  return number != nullptr ? number->text(QAccessible::Name) : QString();
}

int AccessibleGrid::columnCount() const { return kFbColumnCount; }

int AccessibleGrid::rowCount() const { return TheGrid().Rows() - kFirstRecordRow; }

void AccessibleGrid::modelChange(QAccessibleTableModelChangeEvent* /*event*/) {
  // The rows that are gone take their cells with them; the others read the table afresh.
  for (auto cell = cells_.begin(); cell != cells_.end();) {
    if (cell->first.row < TheGrid().Rows()) {
      ++cell;
      continue;
    }
    // The entry holds the id, so the interface is deleted before the entry is erased; erase then
    // gives the next entry to look at.
    QAccessible::deleteAccessibleInterface(cell->second);
    cell = cells_.erase(cell);
  }
}

AccessibleGridCell::AccessibleGridCell(Grid* grid, GridCell cell) : grid_(grid), cell_(cell) {}

// The guarded pointer turns null when the grid is destroyed, and the row is compared afresh
// because the table may have shrunk. The column was checked when Cell made this object, and the
// column count is constant.
bool AccessibleGridCell::isValid() const { return grid_ != nullptr && cell_.row < grid_->Rows(); }

QWindow* AccessibleGridCell::window() const {
  return grid_ != nullptr ? grid_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleGridCell::parent() const {
  return grid_ != nullptr ? QAccessible::queryAccessibleInterface(grid_) : nullptr;
}

AccessibleGrid* AccessibleGridCell::Table() const {
  // Null when the grid is gone, or when Qt's interface for it is not an AccessibleGrid, as before
  // the factory is installed.
  return dynamic_cast<AccessibleGrid*>(parent());
}

QString AccessibleGridCell::text(QAccessible::Text type) const {
  if (!isValid()) return {};
  switch (type) {
    case QAccessible::Name:
      return grid_->TextAt(cell_.row, cell_.column);
    case QAccessible::Description:
      return grid_->IsEdited(cell_.row, cell_.column) ? QStringLiteral("Edited, not yet written")
                                                      : QString();
    default:
      return {};
  }
}

QRect AccessibleGridCell::rect() const {
  if (!isValid()) return {};
  // A cell scrolled partly out of view reports just its visible part; one wholly outside gives an
  // empty rectangle, which state() reads as offscreen.
  const QRect cell = grid_->CellRect(cell_.row, cell_.column) & grid_->viewport()->rect();
  if (cell.isEmpty()) return {};
  return {grid_->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
}

QAccessible::Role AccessibleGridCell::role() const {
  return IsHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State AccessibleGridCell::state() const {
  QAccessible::State state;
  if (!isValid()) {
    state.invalid = true;
    return state;
  }
  state.focusable = true;
  state.readOnly = true;  // to assistive technology: only the cell editor changes a cell
  const bool current = grid_->Row() == cell_.row && grid_->Col() == cell_.column;
  state.focused = current && grid_->hasFocus();
  if (rect().isEmpty()) {
    state.invisible = true;
    state.offscreen = true;
  }
  return state;
}

void* AccessibleGridCell::interface_cast(QAccessible::InterfaceType type) {
  // Header cells offer no table cell interface, which matches their ColumnHeader role and keeps
  // rowIndex from being asked for a row before the first record.
  if (type == QAccessible::TableCellInterface && !IsHeader()) {
    return static_cast<QAccessibleTableCellInterface*>(this);
  }
  return nullptr;
}

QList<QAccessibleInterface*> AccessibleGridCell::columnHeaderCells() const {
  const AccessibleGrid* grid = Table();
  if (grid == nullptr) return {};
  return {grid->Cell(kHeaderRow, cell_.column)};
}

QList<QAccessibleInterface*> AccessibleGridCell::rowHeaderCells() const {
  const AccessibleGrid* grid = Table();
  // The record number is itself the row's header, so it names none.
  if (grid == nullptr || cell_.column == kRecordNumberColumn) return {};
  return {grid->Cell(cell_.row, kRecordNumberColumn)};
}

bool AccessibleGridCell::IsHeader() const { return cell_.row == kHeaderRow; }

int AccessibleGridCell::rowIndex() const { return cell_.row - kFirstRecordRow; }

}  // namespace kerbwise
