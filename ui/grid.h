#pragma once

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QString>
#include <array>
#include <optional>
#include <set>

#include "ui/cell_colours.h"
#include "ui/grid_geometry.h"
#include "workspace/fb_table.h"

namespace kerbwise {

// The grid that shows the FB table in place, with no copy of its cells: the header row and the
// columns of the record's number and start are fixed and stay put while the rest scrolls, one
// row or column at a time, and only the cells in view are painted. Sizes are kept in twips. The
// program reaches a cell only through the current cell. A click on a cell that is not fixed makes
// it current before the click is reported; a click on the record number or start of a row makes
// that row's Forward1 current; a click on the header row, or past the last row or column, leaves
// the current cell as it is. The arrow keys, Page Up, Page Down, Home, End, Ctrl+Home and Ctrl+End
// move the current cell over the value cells and keep it in view; Tab and Shift+Tab into the grid
// show it too. It is framed while the grid has the focus, and is then the object that assistive
// technology is told has the focus. Value cells whose text the editor committed are marked
// until the marks are cleared. Every cell is painted in colours readable in the palette given.
class Grid final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  Grid(FbTable& table, QWidget* parent);

  int Row() const { return row_; }
  int Col() const { return col_; }
  // Any cell can be made current, fixed ones included; a row or column out of range is
  // brought to the nearest one.
  void SetRow(int row);
  void SetCol(int column);
  QString Text() const;
  void SetText(const QString& text);
  // Marks the current cell as edited, when it is a value cell; until ClearEditMarks.
  void MarkEdited();
  void ClearEditMarks();
  bool IsEdited(int row, int column) const;

  int Rows() const { return table_.RowCount(); }
  // Shows the table again after it was changed without the grid, as by a read.
  void TableChanged();

  void SetColWidth(int column, int twips);
  void SetColAlignment(int column, Qt::Alignment alignment);  // the cells that are not fixed
  void SetFixedAlignment(int column, Qt::Alignment alignment);
  // How the cell's text is aligned across it.
  Qt::Alignment Alignment(int row, int column) const;

  // Where a cell lies in the viewport, in pixels; empty when it is scrolled out of view.
  QRect CellRect(int row, int column) const;
  // The cell shown at a point of the viewport, if any.
  std::optional<GridCell> CellAt(QPoint point) const;
  // Any cell's text, for assistive technology, which reads the cells without moving the
  // current one.
  QString TextAt(int row, int column) const;
  // Scrolls, where it can, so that the current cell is in view.
  void ShowCurrentCell();
  // The colours the cell is painted in, by its kind and the grid's palette.
  CellColours Colours(int row, int column) const;

 signals:
  // After a click on the grid's cells, once the clicked cell is current.
  void Clicked();
  // Whenever the cells shown move, by the wheel, the scroll bars or the keys.
  void Scrolled();
  // After a cell's text changed through the grid, or the table was shown again.
  void CellsChanged();
  // Whenever the current cell may have moved.
  void CurrentCellMoved();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  GridGeometry Geometry() const;
  void UpdateScrollBars();
  void PaintCell(QPainter& painter, const QRect& rect, int row, int column) const;
  void MeasureRowHeight();
  void CurrentCellChanged();
  // Tells assistive technology that the current cell has the focus, while the grid has it.
  void NotifyFocusedCell();
  // Tells assistive technology of a change to the cell, when one is listening.
  void NotifyCell(int row, int column, QAccessible::Event event);

  FbTable& table_;
  std::array<int, kFbColumnCount> colWidthTwips_{};
  std::array<Qt::Alignment, kFbColumnCount> alignment_{};
  std::array<Qt::Alignment, kFbColumnCount> fixedAlignment_{};
  int rowHeightTwips_ = 0;
  int row_ = 0;
  int col_ = 0;
  bool pressed_ = false;  // a press of the left button on the cells, not yet released
  std::set<GridCell> edited_;
};

}  // namespace kerbwise
