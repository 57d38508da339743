#pragma once

#include <Qt>
#include <optional>

#include "ui/grid_geometry.h"

namespace kerbwise {

// Where a key pressed on the grid moves its current cell: the arrow keys by one cell, Page Up
// and Page Down by the rows of a page, Home and End to the first and last value column of the
// row, Ctrl+Home and Ctrl+End to the first and last value cell. The place the key points at is
// brought to the nearest value cell (rows 1 on, columns 2 to 5), so a key pressed on a fixed
// cell goes to the value cells next to it. Nothing for any other key, or when the table has no
// data row.
std::optional<GridCell> CellAfterKey(GridCell current, int key, Qt::KeyboardModifiers modifiers,
                                     int rowCount, int pageRows);

}  // namespace kerbwise
