/*
 * Sizes the table and fills its header row, keeping at least that one row even for a zero or
 * negative count.
 */
#include "workspace/fb_table.h"

#include <algorithm>

namespace kerbwise {

FbTable::FbTable(int rowCount) {
  // Row 0 must exist before SetCell can fill it.
  SetRowCount(rowCount);
  for (int column = 0; column < kFbColumnCount; ++column) {
    SetCell(kHeaderRow, column, std::string(kFbHeaders[static_cast<std::size_t>(column)]));
  }
}

void FbTable::SetRowCount(int rowCount) {
  rows_.resize(static_cast<std::size_t>(std::max(rowCount, kFirstRecordRow)));
}

}  // namespace kerbwise
