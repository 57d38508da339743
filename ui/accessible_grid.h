#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <map>

#include "ui/grid_geometry.h"

namespace kerbwise {

class Grid;

// The grid as assistive technology sees it: a table whose rows are the FB records and whose
// column headers are the cells of the header row; each cell is named by its text, and the
// current cell is focused while the grid has the focus. The header row's cells come first
// among its children, then the records' cells row by row, so a cell's index is its row times
// the column count plus its column. The grid has no selection.
class AccessibleGrid final : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit AccessibleGrid(Grid* grid);
  ~AccessibleGrid() override;
  AccessibleGrid(const AccessibleGrid&) = delete;
  AccessibleGrid& operator=(const AccessibleGrid&) = delete;

  // The interface of the grid's cell at that row and column, made once and kept while the row
  // exists.
  QAccessibleInterface* Cell(int row, int column) const;

  void* interface_cast(QAccessible::InterfaceType type) override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  QString columnDescription(int column) const override;
  QString rowDescription(int row) const override;
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int /*column*/) const override { return false; }
  bool isRowSelected(int /*row*/) const override { return false; }
  bool selectRow(int /*row*/) override { return false; }
  bool selectColumn(int /*column*/) override { return false; }
  bool unselectRow(int /*row*/) override { return false; }
  bool unselectColumn(int /*column*/) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

 private:
  Grid& TheGrid() const;

  mutable std::map<GridCell, QAccessible::Id> cells_;
};

// One cell of the grid: a column header in the header row, else a table cell.
class AccessibleGridCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  AccessibleGridCell(Grid* grid, GridCell cell);

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
  QString text(QAccessible::Text type) const override;
  // The cells change only through the cell editor.
  void setText(QAccessible::Text /*type*/, const QString& /*text*/) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override { return cell_.column; }
  int rowIndex() const override;
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  AccessibleGrid* Table() const;
  bool IsHeader() const;

  QPointer<Grid> grid_;
  GridCell cell_;
};

}  // namespace kerbwise
