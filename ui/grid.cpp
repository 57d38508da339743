/*
 * Shows the table's cells in a scroll area and keeps track of the current cell and the edited
 * ones. Painting, hit-testing and scrolling each build a fresh GridGeometry from the column
 * widths, row height, row count and scroll bar values, so no pixel position is stored that could
 * go stale. Clicks, keys, SetRow and SetCol change row_ and col_ and then call CurrentCellChanged,
 * which repaints and tells the listeners. Whatever changes a width, the row height, the row count
 * or the viewport's size has to call UpdateScrollBars, as the scroll ranges are worked out from
 * them.
 */
#include "ui/grid.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "ui/cell_colours.h"
#include "ui/grid_keys.h"
#include "ui/twips.h"

namespace kerbwise {
namespace {

constexpr int kDefaultColumnWidth = 960;  // twips
// A floor for small fonts: 16 pixels at 96 to the inch, where a pixel is 15 twips.
constexpr int kMinimumRowHeight = 240;    // twips
constexpr int kTextPadding = 3;           // pixels between a cell's edge and its text

const QColor kCellLineColour{192, 192, 192};

// The header row, and the record's number and start before its values, stay put.
bool IsFixedCell(int row, int column) {
  // With records from row 1 and values from column 2, cell (0, 4) is fixed by its row and (7, 1)
  // by its column, while (7, 2) scrolls.
  return row < kFirstRecordRow || column < kFirstValueColumn;
}

}  // namespace

// Keeps a reference to the table, which has to outlive the grid. The widths and the row height are
// set before UpdateScrollBars, which computes the ranges from them.
Grid::Grid(FbTable& table, QWidget* parent) : QAbstractScrollArea(parent), table_(table) {
  colWidthTwips_.fill(kDefaultColumnWidth);
  alignment_.fill(Qt::AlignLeft);
  fixedAlignment_.fill(Qt::AlignLeft);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the viewport before a paint, so paintEvent has to cover every pixel
  // itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  MeasureRowHeight();
  UpdateScrollBars();
}

// With 1000 rows, 1200 becomes 999. The table needs at least its header row, or the upper bound
// would fall below 0. Listeners are told even when the row stays the same.
void Grid::SetRow(int row) {
  row_ = std::clamp(row, 0, Rows() - 1);
  CurrentCellChanged();
}

void Grid::SetCol(int column) {
  col_ = std::clamp(column, 0, kFbColumnCount - 1);
  CurrentCellChanged();
}

QString Grid::Text() const { return QString::fromStdString(table_.Cell(row_, col_)); }

// Writes straight into the table. It sets no edit mark; that takes a call of MarkEdited.
void Grid::SetText(const QString& text) {
  table_.SetCell(row_, col_, text.toStdString());
  viewport()->update();
  NotifyCell(row_, col_, QAccessible::NameChanged);
  emit CellsChanged();
}

// Marks are kept by position, not by content, so marking a cell twice leaves one entry.
void Grid::MarkEdited() {
  if (row_ >= kFirstRecordRow && col_ >= kFirstValueColumn) edited_.insert({row_, col_});
  viewport()->update();
}

void Grid::ClearEditMarks() {
  edited_.clear();
  viewport()->update();
}

bool Grid::IsEdited(int row, int column) const { return edited_.contains({row, column}); }

// The current row and the marks are brought inside the new row count before any signal goes out,
// so listeners find a valid cell: with row 999 current and 301 rows left, row 300 becomes current.
// The marks of rows that remain are kept; dropping those takes ClearEditMarks.
void Grid::TableChanged() {
  row_ = std::min(row_, Rows() - 1);
  std::erase_if(edited_, [this](const GridCell& cell) { return cell.row >= Rows(); });
  UpdateScrollBars();
  viewport()->update();
  if (QAccessible::isActive()) {
    QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
  }
  emit CellsChanged();
  emit CurrentCellMoved();
}

void Grid::SetColWidth(int column, int twips) {
  // A column out of range makes at() throw; a negative one turns into a huge index and throws too.
  colWidthTwips_.at(static_cast<std::size_t>(column)) = twips;
  UpdateScrollBars();
  viewport()->update();
}

void Grid::SetColAlignment(int column, Qt::Alignment alignment) {
  alignment_.at(static_cast<std::size_t>(column)) = alignment;
  viewport()->update();
}

void Grid::SetFixedAlignment(int column, Qt::Alignment alignment) {
  fixedAlignment_.at(static_cast<std::size_t>(column)) = alignment;
  viewport()->update();
}

Qt::Alignment Grid::Alignment(int row, int column) const {
  const auto index = static_cast<std::size_t>(column);
  return IsFixedCell(row, column) ? fixedAlignment_.at(index) : alignment_.at(index);
}

QRect Grid::CellRect(int row, int column) const { return Geometry().CellRect({row, column}); }

std::optional<GridCell> Grid::CellAt(QPoint point) const { return Geometry().CellAt(point); }

QString Grid::TextAt(int row, int column) const {
  return QString::fromStdString(table_.Cell(row, column));
}

// The scroll bars count from the first record row and value column, so a top row of 12 is the
// value 11. A changed value comes back through scrollContentsBy, which repaints and emits
// Scrolled.
void Grid::ShowCurrentCell() {
  const GridGeometry geometry = Geometry();
  verticalScrollBar()->setValue(geometry.TopRowShowing(row_, viewport()->height()) -
                                kFirstRecordRow);
  horizontalScrollBar()->setValue(geometry.LeftColumnShowing(col_, viewport()->width()) -
                                  kFirstValueColumn);
}

GridGeometry Grid::Geometry() const {
  const Twips twips = Twips::Of(*this);
  std::vector<int> widths;
  for (const int width : colWidthTwips_) widths.push_back(twips.ToPixelsX(width));
  GridGeometry geometry(std::move(widths), twips.ToPixelsY(rowHeightTwips_), Rows(),
                        kFirstRecordRow, kFirstValueColumn);
  geometry.ScrollTo(kFirstRecordRow + verticalScrollBar()->value(),
                    kFirstValueColumn + horizontalScrollBar()->value());
  return geometry;
}

// If 975 is the last top row of 1000, the vertical range is 0 to 974 and a page is the remaining
// 25 rows. A range that shrinks below the present value makes Qt scroll back into it.
void Grid::UpdateScrollBars() {
  const GridGeometry geometry = Geometry();
  const QSize size = viewport()->size();
  const int lastTopRow = geometry.LastTopRow(size.height());
  verticalScrollBar()->setRange(0, lastTopRow - kFirstRecordRow);
  verticalScrollBar()->setPageStep(std::max(1, Rows() - lastTopRow));
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setRange(0, geometry.LastLeftColumn(size.width()) - kFirstValueColumn);
  horizontalScrollBar()->setPageStep(1);
  horizontalScrollBar()->setSingleStep(1);
}

// Text 20 pixels high gives 23 with the padding, or 345 twips at 96 pixels to the inch. The scroll
// ranges depend on the result, so callers update them afterwards.
void Grid::MeasureRowHeight() {
  const Twips twips = Twips::Of(*this);
  rowHeightTwips_ =
      std::max(kMinimumRowHeight, twips.FromPixelsY(fontMetrics().height() + kTextPadding));
}

void Grid::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  // The cells hold numbers and the headers of a table laid out left to right: in a window laid
  // out from right to left, -12 still reads -12.
  painter.setLayoutDirection(Qt::LeftToRight);
  // Also colours the area past the last row and column, which no cell covers.
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
  const GridGeometry geometry = Geometry();
  const QSize size = viewport()->size();
  const std::vector<int> rows = geometry.RowsShown(size.height());
  const std::vector<int> columns = geometry.ColumnsShown(size.width());
  for (const int row : rows) {
    for (const int column : columns) {
      PaintCell(painter, geometry.CellRect({row, column}), row, column);
    }
  }
  // The lines go over every cell once all are filled, and as rectangles a pixel wide, so that
  // at a fractional scale no fill covers them.
  for (const int row : rows) {
    for (const int column : columns) {
      const QRect rect = geometry.CellRect({row, column});
      const QColor line =
          geometry.IsFixed({row, column}) ? palette().color(QPalette::Dark) : kCellLineColour;
      // right() and bottom() are the last pixels inside the cell, so the lines take nothing from
      // its neighbours.
      painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), line);
      painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), line);
    }
  }
  const QRect current = geometry.CellRect({row_, col_});
  // A current cell scrolled out of view has an empty rectangle and gets no frame.
  if (hasFocus() && !current.isEmpty()) {
    painter.setPen(QPen(CurrentCellFrame(palette(), Colours(row_, col_)), 2));
    painter.setBrush(Qt::NoBrush);
    // Drawn in by one pixel on each side, so that the two-pixel pen stays within the cell.
    painter.drawRect(current.adjusted(1, 1, -1, -1));
  }
}

CellColours Grid::Colours(int row, int column) const {
  if (IsFixedCell(row, column)) return ColoursOf(CellKind::Fixed, palette());
  return ColoursOf(IsEdited(row, column) ? CellKind::Edited : CellKind::Value, palette());
}

void Grid::PaintCell(QPainter& painter, const QRect& rect, int row, int column) const {
  const CellColours colours = Colours(row, column);
  painter.fillRect(rect, colours.background);
  const std::string& cell = table_.Cell(row, column);
  if (cell.empty()) return;
  painter.setPen(colours.text);
  painter.drawText(rect.adjusted(kTextPadding, 0, -kTextPadding, -1),
                   static_cast<int>(Alignment(row, column) | Qt::AlignVCenter | Qt::TextSingleLine),
                   QString::fromStdString(cell));
}

void Grid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  // Set before the hit test: a press on the header row or past the cells also leads to Clicked,
  // with the current cell unchanged.
  pressed_ = true;
  const GridGeometry geometry = Geometry();
  const auto cell = geometry.CellAt(event->position().toPoint());
  if (!cell || cell->row < kFirstRecordRow) return;
  // A click on a record number or a start points at the record: its first value.
  row_ = cell->row;
  // A click on row 7, column 0 makes row 7, column 2 current.
  col_ = geometry.IsFixed(*cell) ? kFirstValueColumn : cell->column;
  CurrentCellChanged();
}

// The click is reported on release, wherever the pointer is by then, and only if the press came to
// the grid.
void Grid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  pressed_ = false;
  emit Clicked();
}

void Grid::keyPressEvent(QKeyEvent* event) {
  const auto to = CellAfterKey({row_, col_}, event->key(), event->modifiers(), Rows(),
                               Geometry().PageRows(viewport()->height()));
  if (!to) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  row_ = to->row;
  col_ = to->column;
  // Scrolls first, so that those who hear CurrentCellMoved find the cell in view.
  ShowCurrentCell();
  CurrentCellChanged();
  event->accept();
}

void Grid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The Tab keys show the cell they bring the focus to; a click is on a cell in view, and the
  // window coming back to the front keeps the view as the user left it.
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
    ShowCurrentCell();
  }
  viewport()->update();
  // Assistive technology hears of the grid itself taking the focus once this returns; the
  // current cell is named after that, so that it is the object left with the focus.
  QMetaObject::invokeMethod(
      this, [this] { NotifyFocusedCell(); }, Qt::QueuedConnection);
}

void Grid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void Grid::CurrentCellChanged() {
  viewport()->update();
  NotifyFocusedCell();
  emit CurrentCellMoved();
}

// The focus is checked here because the queued call from focusInEvent may run after the grid has
// lost it again.
void Grid::NotifyFocusedCell() {
  if (hasFocus()) NotifyCell(row_, col_, QAccessible::Focus);
}

// Cells are numbered along the rows: with six columns, row 2, column 3 is child 15. Does nothing
// when the grid has no accessible table.
void Grid::NotifyCell(int row, int column, QAccessible::Event event) {
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
  if (table == nullptr || table->tableInterface() == nullptr) return;
  // The grid's accessible children are its cells, row by row, the header row first.
  QAccessibleInterface* cell = table->child(row * kFbColumnCount + column);
  if (cell == nullptr) return;
  QAccessibleEvent notice(cell, event);
  QAccessible::updateAccessibility(&notice);
}

void Grid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void Grid::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    MeasureRowHeight();
    UpdateScrollBars();
  }
}

// The scroll bars count rows and columns, not pixels, so the distances given cannot shift the
// picture and the whole viewport is painted again.
void Grid::scrollContentsBy(int /*dx*/, int /*dy*/) {
  viewport()->update();
  emit Scrolled();
}

}  // namespace kerbwise
