#include "ui/cell_editor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QWheelEvent>

#include "ui/cell_colours.h"
#include "ui/grid.h"
#include "workspace/fb_table.h"

namespace kerbwise {
namespace {

const QColor kEditorColour{192, 192, 255};

// "Back1 of record 5", or "the header of Back2" for a cell of the header row.
QString CellName(int row, int column) {
  const std::string_view header = kFbHeaders.at(static_cast<std::size_t>(column));
  const QString name = QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
  return row == kHeaderRow ? "the header of " + name
                           : QString("%1 of record %2").arg(name).arg(row);
}

}  // namespace

CellEditor::CellEditor(Grid& grid, QWidget* parent) : QLineEdit(parent), grid_(grid) {
  setFrame(false);
  UseReadableColours();
  setAccessibleDescription("Enter writes the value into the cell; Escape leaves it unchanged.");
  connect(&grid_, &Grid::Clicked, this, &CellEditor::Open);
  connect(&grid_, &Grid::Scrolled, this, &CellEditor::ScrolledAway);
}

void CellEditor::Open() {
  grid_.ShowCurrentCell();
  setAccessibleName("Cell editor for " + CellName(grid_.Row(), grid_.Col()));
  show();
  LayOverCurrentCell();
  setAlignment(grid_.Alignment(grid_.Row(), grid_.Col()) | Qt::AlignVCenter);
  setText(grid_.Text());
  setSelection(0, static_cast<int>(text().size()));
  raise();
  setFocus(Qt::OtherFocusReason);
}

void CellEditor::FollowCell() {
  if (!IsOpen()) return;
  grid_.ShowCurrentCell();
  if (IsOpen()) LayOverCurrentCell();
}

void CellEditor::LayOverCurrentCell() {
  const QRect cell = grid_.CellRect(grid_.Row(), grid_.Col());
  setGeometry(QRect(grid_.viewport()->mapTo(parentWidget(), cell.topLeft()), cell.size()));
}

void CellEditor::Commit() {
  grid_.SetText(text());
  grid_.MarkEdited();
  if (grid_.Row() + 1 < grid_.Rows()) grid_.SetRow(grid_.Row() + 1);
  ReturnToTheGrid();
}

void CellEditor::Cancel() {
  if (IsOpen()) ReturnToTheGrid();
}

void CellEditor::Drop() { hide(); }

void CellEditor::ScrolledAway() {
  if (!IsOpen()) return;
  grid_.setFocus(Qt::OtherFocusReason);
  Drop();
}

void CellEditor::ReturnToTheGrid() {
  grid_.setFocus(Qt::OtherFocusReason);
  Drop();
  grid_.ShowCurrentCell();
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Commit();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    Cancel();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void CellEditor::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    Drop();
  }
}

void CellEditor::wheelEvent(QWheelEvent* event) {
  // The editor lies over the grid: the wheel turned over it scrolls the grid, as anywhere else
  // over the grid, and that drops the edit.
  QWidget* viewport = grid_.viewport();
  const QPointF at = viewport->mapFromGlobal(event->globalPosition());
  QWheelEvent forwarded(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                        event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                        event->source(), event->pointingDevice());
  QApplication::sendEvent(viewport, &forwarded);
  event->setAccepted(forwarded.isAccepted());
}

void CellEditor::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) UseReadableColours();
}

void CellEditor::UseReadableColours() {
  // The editor's own colours, from those the window gives; its other colours are the window's,
  // so that all of them follow a change of the palette.
  const QPalette given = parentWidget() != nullptr ? parentWidget()->palette() : palette();
  const QColor text = ReadableOn(kEditorColour, given.color(QPalette::Text));
  const QColor selected =
      ReadableOn(given.color(QPalette::Highlight), given.color(QPalette::HighlightedText));
  // Setting the palette raises another palette change, which then finds nothing to change.
  const QPalette& now = palette();
  if (now.color(QPalette::Base) == kEditorColour && now.color(QPalette::Text) == text &&
      now.color(QPalette::HighlightedText) == selected) {
    return;
  }
  QPalette colours;
  colours.setColor(QPalette::Base, kEditorColour);
  colours.setColor(QPalette::Text, text);
  colours.setColor(QPalette::HighlightedText, selected);
  setPalette(colours);
}

}  // namespace kerbwise
