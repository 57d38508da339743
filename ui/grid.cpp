#include "ui/grid.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "ui/twips.h"

namespace kerbwise {
namespace {

constexpr int kFixedRows = 1;
constexpr int kFixedColumns = 2;
constexpr int kDefaultColumnWidth = 960;  // twips
constexpr int kMinimumRowHeight = 240;    // twips
constexpr int kTextPadding = 3;           // pixels between a cell's edge and its text

const QColor kCellColour = Qt::white;
const QColor kCellLineColour{192, 192, 192};

}  // namespace

Grid::Grid(FbTable& table, QWidget* parent) : QAbstractScrollArea(parent), table_(table) {
  colWidthTwips_.fill(kDefaultColumnWidth);
  alignment_.fill(Qt::AlignLeft);
  fixedAlignment_.fill(Qt::AlignLeft);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  MeasureRowHeight();
  UpdateScrollBars();
}

void Grid::SetRow(int row) {
  row_ = std::clamp(row, 0, Rows() - 1);
  viewport()->update();
}

void Grid::SetCol(int column) {
  col_ = std::clamp(column, 0, kFbColumnCount - 1);
  viewport()->update();
}

QString Grid::Text() const { return QString::fromStdString(table_.Cell(row_, col_)); }

void Grid::SetText(const QString& text) {
  table_.SetCell(row_, col_, text.toStdString());
  viewport()->update();
}

void Grid::SetRows(int rows) {
  table_.SetRowCount(rows);
  TableChanged();
}

void Grid::TableChanged() {
  row_ = std::min(row_, Rows() - 1);
  UpdateScrollBars();
  viewport()->update();
}

void Grid::SetColWidth(int column, int twips) {
  colWidthTwips_.at(static_cast<std::size_t>(column)) = twips;
  UpdateScrollBars();
  viewport()->update();
}

int Grid::ColWidth(int column) const { return colWidthTwips_.at(static_cast<std::size_t>(column)); }

int Grid::RowHeight(int /*row*/) const { return rowHeightTwips_; }

void Grid::SetColAlignment(int column, Qt::Alignment alignment) {
  alignment_.at(static_cast<std::size_t>(column)) = alignment;
  viewport()->update();
}

void Grid::SetFixedAlignment(int column, Qt::Alignment alignment) {
  fixedAlignment_.at(static_cast<std::size_t>(column)) = alignment;
  viewport()->update();
}

int Grid::RowPos(int row) const {
  return Twips::Of(*this).FromPixelsY(viewport()->y() + CellRect(row, 0).top());
}

int Grid::ColPos(int column) const {
  return Twips::Of(*this).FromPixelsX(viewport()->x() + CellRect(0, column).left());
}

QRect Grid::CellRect(int row, int column) const { return Geometry().CellRect({row, column}); }

void Grid::ShowCurrentCell() {
  const GridGeometry geometry = Geometry();
  verticalScrollBar()->setValue(geometry.TopRowShowing(row_, viewport()->height()) - kFixedRows);
  horizontalScrollBar()->setValue(geometry.LeftColumnShowing(col_, viewport()->width()) -
                                  kFixedColumns);
}

GridGeometry Grid::Geometry() const {
  const Twips twips = Twips::Of(*this);
  std::vector<int> widths;
  for (const int width : colWidthTwips_) widths.push_back(twips.ToPixelsX(width));
  GridGeometry geometry(std::move(widths), twips.ToPixelsY(rowHeightTwips_), Rows(), kFixedRows,
                        kFixedColumns);
  geometry.ScrollTo(kFixedRows + verticalScrollBar()->value(),
                    kFixedColumns + horizontalScrollBar()->value());
  return geometry;
}

void Grid::UpdateScrollBars() {
  const GridGeometry geometry = Geometry();
  const QSize size = viewport()->size();
  const int lastTopRow = geometry.LastTopRow(size.height());
  verticalScrollBar()->setRange(0, lastTopRow - kFixedRows);
  verticalScrollBar()->setPageStep(std::max(1, Rows() - lastTopRow));
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setRange(0, geometry.LastLeftColumn(size.width()) - kFixedColumns);
  horizontalScrollBar()->setPageStep(1);
  horizontalScrollBar()->setSingleStep(1);
}

void Grid::MeasureRowHeight() {
  const Twips twips = Twips::Of(*this);
  rowHeightTwips_ =
      std::max(kMinimumRowHeight, twips.FromPixelsY(fontMetrics().height() + kTextPadding));
}

void Grid::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
  const GridGeometry geometry = Geometry();
  const QSize size = viewport()->size();
  const std::vector<int> rows = geometry.RowsShown(size.height());
  const std::vector<int> columns = geometry.ColumnsShown(size.width());
  for (const int row : rows) {
    for (const int column : columns) {
      PaintCell(painter, geometry.CellRect({row, column}), row, column,
                geometry.IsFixed({row, column}));
    }
  }
  // The lines go over every cell once all are filled, and as rectangles a pixel wide, so that
  // at a fractional scale no fill covers them.
  for (const int row : rows) {
    for (const int column : columns) {
      const QRect rect = geometry.CellRect({row, column});
      const QColor line =
          geometry.IsFixed({row, column}) ? palette().color(QPalette::Dark) : kCellLineColour;
      painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), line);
      painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), line);
    }
  }
  const QRect current = geometry.CellRect({row_, col_});
  if (!current.isEmpty()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(current.adjusted(1, 1, -1, -1));
  }
}

void Grid::PaintCell(QPainter& painter, const QRect& rect, int row, int column, bool fixed) const {
  painter.fillRect(rect, fixed ? palette().color(QPalette::Button) : kCellColour);
  const std::string& text = table_.Cell(row, column);
  if (text.empty()) return;
  const auto index = static_cast<std::size_t>(column);
  const Qt::Alignment alignment = fixed ? fixedAlignment_[index] : alignment_[index];
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(rect.adjusted(kTextPadding, 0, -kTextPadding, -1),
                   static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine),
                   QString::fromStdString(text));
}

void Grid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  const GridGeometry geometry = Geometry();
  const auto cell = geometry.CellAt(event->position().toPoint());
  if (cell && !geometry.IsFixed(*cell)) {
    row_ = cell->row;
    col_ = cell->column;
    viewport()->update();
  }
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  pressed_ = false;
  emit Clicked();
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

void Grid::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

}  // namespace kerbwise
