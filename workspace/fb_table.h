#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kerbwise {

constexpr int kFbColumnCount = 6;
constexpr int kFirstValueColumn = 2;  // Forward1; columns 2 to 5 hold the four values
constexpr std::array<std::string_view, kFbColumnCount> kFbHeaders{"Rec#",  "Start",    "Forward1",
                                                                  "Back1", "Forward2", "Back2"};

// The six-column table of text cells that the grid shows: row 0 is the header row, each
// further row one FB record.
class FbTable {
 public:
  explicit FbTable(int rowCount);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Drops the rows beyond the new count and adds empty ones; row 0 always stays.
  void SetRowCount(int rowCount);

  const std::string& Cell(int row, int column) const;
  void SetCell(int row, int column, std::string text);

 private:
  std::vector<std::array<std::string, kFbColumnCount>> rows_;
};

}  // namespace kerbwise
