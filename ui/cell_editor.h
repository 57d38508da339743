#pragma once

#include <QLineEdit>

namespace kerbwise {

class Grid;

// The text box laid over the grid's current cell to change its text: it opens on a click on
// the grid, Enter (either key, with any modifier) commits and moves one row down, and the
// focus passing to another control of the window drops the edit, as do Escape and any scroll
// of the grid, the wheel turned over the editor itself included, so that Enter can only commit
// to the cell the editor covers. After Enter or Escape the grid has the focus with its current
// cell in view. It keeps no cell of its own: it always works on the grid's current cell.
// Switching to another application, or the text box's own menu, leaves the edit open. Its
// background is light blue, with text in a colour readable on it in any palette; to assistive
// technology it is named by the cell it edits and says that Enter writes the value into it.
class CellEditor final : public QLineEdit {
  Q_OBJECT

 public:
  CellEditor(Grid& grid, QWidget* parent);

  bool IsOpen() const { return isVisible(); }
  // Lays the editor exactly over the current cell, scrolled into view first, with the cell's
  // text aligned as the cell aligns it, all of it selected, and gives it the focus.
  void Open();
  // Lays the open editor over the current cell again, as after the grid was resized; a cell
  // that the grid must scroll to show drops the edit, as any scroll does.
  void FollowCell();
  // Puts the text into the current cell as typed and marks it edited, moves the current cell
  // one row down unless it is on the last row, and gives the focus back to the grid.
  void Commit();
  // Closes without committing and gives the focus back to the grid.
  void Cancel();
  void Drop();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The grid scrolled under the open editor: the edit is dropped and the view stays where the
  // user took it.
  void ScrolledAway();
  void LayOverCurrentCell();
  void ReturnToTheGrid();
  void UseReadableColours();

  Grid& grid_;
};

}  // namespace kerbwise
