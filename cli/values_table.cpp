#include "cli/values_table.h"

#include <algorithm>
#include <span>

#include "cli/cell_text.h"
#include "cli/table_lines.h"
#include "cli/values_json.h"
#include "common/trimmed.h"

namespace kerbwise {
namespace {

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

bool IsHeader(std::span<const std::string> cells, const std::vector<int>& columns) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!SameWordInAnyCase(cells[i], kFbHeaders[static_cast<std::size_t>(columns[i])]))
      return false;
  }
  return true;
}

// The separator that splits the first line into a shape of the table: a tab, a semicolon or a
// comma, tried in this order, or else the blanks of FB text. Where none does, the fault counts
// the cells of the first that splits the line at all.
Result<Separator, TableFault> FoundSeparator(const TableLines& lines) {
  std::vector<std::string> cells;
  std::optional<TableFault> fault;
  for (const Separator separator :
       {Separator::Tab, Separator::Semicolon, Separator::Comma, Separator::Blanks}) {
    TableLines first = lines;
    const Result<bool, TableFault> next = first.Next(separator, cells);
    if (!next.ok()) {
      if (!fault) fault = next.failure();
      continue;
    }
    if (!ColumnsOf(cells.size()).empty()) return separator;
    if (!fault && (cells.size() > 1 || separator == Separator::Blanks)) {
      fault = TableFault{.kind = TableFaultKind::FirstLineCells, .line = 1, .cells = cells.size()};
    }
  }
  return *fault;
}

// Takes the rows into a table, one at a time, checking each against the table as read.
class RowTaker {
 public:
  RowTaker(const FbTable& read, bool decimalComma, bool commaSeparated)
      : read_(read),
        records_(read.RowCount() - kFirstRecordRow),
        decimalComma_(decimalComma),
        commaSeparated_(commaSeparated) {}

  // The row of `cells` in `columns`, at `line` (0 for JSON, which names no line or column).
  std::optional<TableFault> Take(std::span<std::string> cells, std::span<const int> columns,
                                 int line) {
    if (cells.size() != columns.size()) {
      // More cells than the first line's, between commas: a decimal comma may have cut one.
      return TableFault{
          .kind = TableFaultKind::LineCells,
          .line = line,
          .cells = cells.size(),
          .firstLineCells = columns.size(),
          .decimalComma = commaSeparated_ && !decimalComma_ && cells.size() > columns.size()};
    }
    const int record = static_cast<int>(table_.rows.size()) + 1;
    if (record > records_) {
      return TableFault{
          .kind = TableFaultKind::RowTooMany, .line = line, .records = records_, .record = record};
    }
    const int row = kFirstRecordRow + record - 1;
    auto& values = table_.rows.emplace_back();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int column = columns[i];
      const int cellColumn = line > 0 ? static_cast<int>(i) + 1 : 0;
      std::string& cell = cells[i];
      const bool commaNumber = IsDecimalCommaNumber(cell);
      if (commaNumber && decimalComma_) std::ranges::replace(cell, ',', '.');
      if (!IsStrictNumber(cell)) {
        return TableFault{.kind = TableFaultKind::NotANumber,
                          .line = line,
                          .column = cellColumn,
                          .tableColumn = column,
                          .text = cell,
                          .decimalComma = commaNumber};
      }
      const std::string_view text = Trimmed(cell);
      if (column < kFirstValueColumn) {
        const std::string_view expected = Trimmed(read_.Cell(row, column));
        if (text != expected) {
          return TableFault{.kind = TableFaultKind::NotTheFilesCell,
                            .line = line,
                            .column = cellColumn,
                            .record = record,
                            .tableColumn = column,
                            .text = std::string(text),
                            .expected = std::string(expected)};
        }
        continue;
      }
      values[static_cast<std::size_t>(column - kFirstValueColumn)] = std::string(text);
    }
    return std::nullopt;
  }

  // The table, once every row was taken; RowMissing, naming `line`, when a record has none.
  Result<ValuesTable, TableFault> Table(bool fbText, int line) {
    if (static_cast<int>(table_.rows.size()) < records_) {
      return TableFault{.kind = TableFaultKind::RowMissing,
                        .line = line,
                        .records = records_,
                        .record = static_cast<int>(table_.rows.size()) + 1};
    }
    table_.fbText = fbText;
    return std::move(table_);
  }

 private:
  const FbTable& read_;
  int records_;
  bool decimalComma_;
  bool commaSeparated_;
  ValuesTable table_;
};

Result<ValuesTable, TableFault> ReadJsonTable(std::string_view text, const FbTable& read) {
  const auto records = ReadJsonRecords(text);
  if (!records.ok()) return records.failure();
  constexpr std::array<int, 5> kColumns{kRecordNumberColumn, 2, 3, 4, 5};
  RowTaker taker(read, false, false);
  std::array<std::string, kColumns.size()> cells;
  for (const JsonRecord& record : records.value()) {
    cells[0] = record.record;
    std::ranges::copy(record.values, cells.begin() + 1);
    if (auto fault = taker.Take(cells, kColumns, 0)) return *fault;
  }
  return taker.Table(false, 0);
}

}  // namespace

Result<ValuesTable, TableFault> ReadValuesTable(std::string_view text, const FbTable& read,
                                                bool startsKnown, const TableForm& form) {
  if (OpensAsJson(text)) return ReadJsonTable(text, read);
  TableLines lines(text);
  std::vector<std::string> cells;
  {
    TableLines first = lines;
    const Result<bool, TableFault> any = first.Next(Separator::Blanks, cells);
    if (any.ok() && !any.value()) {
      return TableFault{
          .kind = TableFaultKind::Empty, .line = 1, .records = read.RowCount() - kFirstRecordRow};
    }
  }
  Separator separator = Separator::Blanks;
  if (form.separator) {
    separator = *form.separator;
  } else {
    const Result<Separator, TableFault> found = FoundSeparator(lines);
    if (!found.ok()) return found.failure();
    separator = found.value();
  }

  const Result<bool, TableFault> first = lines.Next(separator, cells);
  if (!first.ok()) return first.failure();
  const std::vector<int> columns = ColumnsOf(cells.size());
  if (columns.empty()) {
    return TableFault{.kind = TableFaultKind::FirstLineCells, .line = 1, .cells = cells.size()};
  }
  if (std::ranges::find(columns, kStartColumn) != columns.end() && !startsKnown) {
    return TableFault{.kind = TableFaultKind::StartWithoutTrack, .line = 1};
  }
  RowTaker taker(read, form.decimalComma || separator == Separator::Semicolon,
                 separator == Separator::Comma);
  if (!IsHeader(cells, columns)) {
    if (auto fault = taker.Take(cells, columns, 1)) return *fault;
  }
  for (;;) {
    const Result<bool, TableFault> next = lines.Next(separator, cells);
    if (!next.ok()) return next.failure();
    if (!next.value()) break;
    if (auto fault = taker.Take(cells, columns, lines.Line())) return *fault;
  }
  return taker.Table(separator == Separator::Blanks, lines.Line());
}

}  // namespace kerbwise
