#pragma once

#include <array>
#include <cassert>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kerbwise {

// The shape of the FB table: row 0 is the header row and each row after it one FB record, by
// its number, its start along the track and its four values, Forward1 to Back2.
constexpr int kHeaderRow = 0;
constexpr int kFirstRecordRow = 1;
constexpr int kFbColumnCount = 6;
constexpr int kRecordNumberColumn = 0;
constexpr int kStartColumn = 1;
constexpr int kFirstValueColumn = 2;                  // Forward1
constexpr int kLastValueColumn = kFbColumnCount - 1;  // Back2
constexpr std::array<std::string_view, kFbColumnCount> kFbHeaders{"Rec#",  "Start",    "Forward1",
                                                                  "Back1", "Forward2", "Back2"};

// The six-column table of text cells that the grid shows, its header row filled with the
// headers from the start.
class FbTable {
 public:
  explicit FbTable(int rowCount);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Drops the rows beyond the new count and adds empty ones; the header row always stays.
  void SetRowCount(int rowCount);

  // In the header: a read or an export of thousands of records goes through here per cell.
  const std::string& Cell(int row, int column) const {
    assert(row >= 0 && row < RowCount() && column >= 0 && column < kFbColumnCount);
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  void SetCell(int row, int column, std::string text) {
    assert(row >= 0 && row < RowCount() && column >= 0 && column < kFbColumnCount);
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
  }

 private:
  std::vector<std::array<std::string, kFbColumnCount>> rows_;
};

}  // namespace kerbwise
