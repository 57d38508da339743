/*
 * Turns a key press into the cell the grid moves to. The switch works out a target that may lie
 * outside the table, and one clamp at the end brings it back among the value cells.
 */
#include "ui/grid_keys.h"

#include <algorithm>

#include "workspace/fb_table.h"

namespace kerbwise {

std::optional<GridCell> CellAfterKey(GridCell current, int key, Qt::KeyboardModifiers modifiers,
                                     int rowCount, int pageRows) {
  if (rowCount <= kFirstRecordRow) return std::nullopt;
  const bool control = modifiers.testFlag(Qt::ControlModifier);
  GridCell to = current;
  switch (key) {
    case Qt::Key_Up:
      --to.row;
      break;
    case Qt::Key_Down:
      ++to.row;
      break;
    case Qt::Key_Left:
      --to.column;
      break;
    case Qt::Key_Right:
      ++to.column;
      break;
    case Qt::Key_PageUp:
      to.row -= pageRows;
      break;
    case Qt::Key_PageDown:
      to.row += pageRows;
      break;
    case Qt::Key_Home:
      to = {control ? kFirstRecordRow : current.row, kFirstValueColumn};
      break;
    case Qt::Key_End:
      to = {control ? rowCount - 1 : current.row, kLastValueColumn};
      break;
    default:
      return std::nullopt;
  }
  // Page Up by 20 rows from row 5 gives -15, which becomes kFirstRecordRow. The early return on a
  // small rowCount keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  return GridCell{std::clamp(to.row, kFirstRecordRow, rowCount - 1),
                  std::clamp(to.column, kFirstValueColumn, kLastValueColumn)};
}

}  // namespace kerbwise
