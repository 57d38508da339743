#include "ui/cell_editor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

#include "ui/grid.h"

namespace kerbwise {

CellEditor::CellEditor(Grid& grid, QWidget* parent) : QLineEdit(parent), grid_(grid) {
  setFrame(false);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, QColor(192, 192, 255));
  setPalette(colours);
  connect(&grid_, &Grid::Clicked, this, &CellEditor::Open);
  connect(&grid_, &Grid::Scrolled, this, &CellEditor::Cancel);
}

void CellEditor::Open() {
  grid_.ShowCurrentCell();
  const QRect cell = grid_.CellRect(grid_.Row(), grid_.Col());
  show();
  setGeometry(QRect(grid_.viewport()->mapTo(parentWidget(), cell.topLeft()), cell.size()));
  setAlignment(grid_.Alignment(grid_.Row(), grid_.Col()) | Qt::AlignVCenter);
  setText(grid_.Text());
  setSelection(0, static_cast<int>(text().size()));
  raise();
  setFocus(Qt::OtherFocusReason);
}

void CellEditor::Commit() {
  grid_.SetText(text());
  grid_.MarkEdited();
  if (grid_.Row() + 1 < grid_.Rows()) grid_.SetRow(grid_.Row() + 1);
  grid_.setFocus(Qt::OtherFocusReason);
  Drop();
}

void CellEditor::Cancel() {
  if (!IsOpen()) return;
  grid_.setFocus(Qt::OtherFocusReason);
  Drop();
}

void CellEditor::Drop() { hide(); }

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

}  // namespace kerbwise
