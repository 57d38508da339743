#include "cli/values_table.h"

#include <algorithm>

#include "cli/cell_text.h"
#include "common/trimmed.h"

namespace kerbwise {
namespace {

enum class Separator { Tab, Comma, Blanks };

// The lines of the text without their line ends, and without the empty lines at its end that
// an editor or a spreadsheet may leave.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  while (!lines.empty() && Trimmed(lines.back()).empty()) lines.pop_back();
  return lines;
}

std::string_view Unquoted(std::string_view cell) {
  cell = Trimmed(cell);
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
    cell = cell.substr(1, cell.size() - 2);
  }
  return cell;
}

std::vector<std::string_view> Cells(std::string_view line, Separator separator) {
  std::vector<std::string_view> cells;
  if (separator == Separator::Blanks) {
    for (auto start = line.find_first_not_of(kBlanks); start != std::string_view::npos;) {
      const auto end = line.find_first_of(kBlanks, start);
      cells.push_back(line.substr(start, end - start));
      start = line.find_first_not_of(kBlanks, end == std::string_view::npos ? line.size() : end);
    }
    return cells;
  }
  const char mark = separator == Separator::Tab ? '\t' : ',';
  for (std::size_t start = 0;;) {
    const auto end = line.find(mark, start);
    cells.push_back(Unquoted(line.substr(start, end - start)));
    if (end == std::string_view::npos) return cells;
    start = end + 1;
  }
}

// The table's columns, by the number of cells in a line: the four values, after the record
// number, or after the record number and the start.
std::vector<int> ColumnsOf(std::size_t cells) {
  switch (cells) {
    case 4:
      return {2, 3, 4, 5};
    case 5:
      return {kRecordNumberColumn, 2, 3, 4, 5};
    case 6:
      return {kRecordNumberColumn, kStartColumn, 2, 3, 4, 5};
    default:
      return {};
  }
}

bool IsHeader(const std::vector<std::string_view>& cells, const std::vector<int>& columns) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!SameWordInAnyCase(cells[i], kFbHeaders[static_cast<std::size_t>(columns[i])]))
      return false;
  }
  return true;
}

}  // namespace

Result<ValuesTable, TableFault> ReadValuesTable(std::string_view text, const FbTable& read,
                                                bool startsKnown) {
  const std::vector<std::string_view> lines = Lines(text);
  const int records = read.RowCount() - kFirstRecordRow;
  if (lines.empty()) {
    return TableFault{.kind = TableFaultKind::Empty, .line = 1, .records = records};
  }
  const Separator separator = lines[0].find('\t') != std::string_view::npos  ? Separator::Tab
                              : lines[0].find(',') != std::string_view::npos ? Separator::Comma
                                                                             : Separator::Blanks;
  const auto firstCells = Cells(lines[0], separator);
  const std::vector<int> columns = ColumnsOf(firstCells.size());
  if (columns.empty()) {
    return TableFault{
        .kind = TableFaultKind::FirstLineCells, .line = 1, .cells = firstCells.size()};
  }
  const bool header = IsHeader(firstCells, columns);
  const bool hasStart = std::ranges::find(columns, kStartColumn) != columns.end();
  if (hasStart && !startsKnown) {
    return TableFault{.kind = TableFaultKind::StartWithoutTrack, .line = 1};
  }

  ValuesTable table{.fbText = separator == Separator::Blanks};
  for (std::size_t index = header ? 1 : 0; index < lines.size(); ++index) {
    const int line = static_cast<int>(index) + 1;
    const auto cells = Cells(lines[index], separator);
    if (cells.size() != columns.size()) {
      return TableFault{.kind = TableFaultKind::LineCells,
                        .line = line,
                        .cells = cells.size(),
                        .firstLineCells = columns.size()};
    }
    const int record = static_cast<int>(table.rows.size()) + 1;
    if (record > records) {
      return TableFault{
          .kind = TableFaultKind::RowTooMany, .line = line, .records = records, .record = record};
    }
    const int row = kFirstRecordRow + record - 1;
    auto& values = table.rows.emplace_back();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int column = columns[i];
      const int cellColumn = static_cast<int>(i) + 1;
      if (!IsStrictNumber(cells[i])) {
        return TableFault{.kind = TableFaultKind::NotANumber,
                          .line = line,
                          .column = cellColumn,
                          .tableColumn = column,
                          .text = std::string(cells[i])};
      }
      const std::string_view cell = Trimmed(cells[i]);
      if (column < kFirstValueColumn) {
        const std::string_view expected = Trimmed(read.Cell(row, column));
        if (cell != expected) {
          return TableFault{.kind = TableFaultKind::NotTheFilesCell,
                            .line = line,
                            .column = cellColumn,
                            .record = record,
                            .tableColumn = column,
                            .text = std::string(cell),
                            .expected = std::string(expected)};
        }
        continue;
      }
      values[static_cast<std::size_t>(column - kFirstValueColumn)] = std::string(cell);
    }
  }
  if (static_cast<int>(table.rows.size()) < records) {
    const int missing = static_cast<int>(table.rows.size()) + 1;
    return TableFault{.kind = TableFaultKind::RowMissing,
                      .line = static_cast<int>(lines.size()) + 1,
                      .records = records,
                      .record = missing};
  }
  return table;
}

}  // namespace kerbwise
