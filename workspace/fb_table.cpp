#include "workspace/fb_table.h"

#include <algorithm>
#include <cassert>

namespace kerbwise {

FbTable::FbTable(int rowCount) {
  SetRowCount(rowCount);
  for (int column = 0; column < kFbColumnCount; ++column) {
    SetCell(kHeaderRow, column, std::string(kFbHeaders[static_cast<std::size_t>(column)]));
  }
}

void FbTable::SetRowCount(int rowCount) {
  rows_.resize(static_cast<std::size_t>(std::max(rowCount, kFirstRecordRow)));
}

const std::string& FbTable::Cell(int row, int column) const {
  assert(row >= 0 && row < RowCount() && column >= 0 && column < kFbColumnCount);
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void FbTable::SetCell(int row, int column, std::string text) {
  assert(row >= 0 && row < RowCount() && column >= 0 && column < kFbColumnCount);
  rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
}

}  // namespace kerbwise
