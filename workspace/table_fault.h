#pragma once

#include <cstddef>
#include <string>

namespace kerbwise {

// Why a table of values given to the command line cannot be written into the FB block.
enum class TableFaultKind {
  Empty,              // no line at all; `records` the file holds
  FirstLineCells,     // the first line's `cells` fit no shape of the table
  StartWithoutTrack,  // a Start column, with no track length to check it against
  LineCells,          // a line of `cells` where the first line had `firstLineCells`
  RowTooMany,         // the row of `record`, beyond the `records` the file holds
  NotANumber,         // the cell's `text` in the table's `tableColumn` is not a number
  NotTheFilesCell,    // the `text` of a record number or start is not the file's `expected`
  RowMissing,         // the table ends before the row of `record`, of the `records` the file holds
  OpenQuote,          // a quoted cell that its line ends inside
  TooLarge,           // the table passes `limit` bytes, at its `line`
  NotJson,            // the text opens as JSON, and is none from the line and column on
  NotShownJson,       // JSON, but not the object with its records that the table as JSON is
  JsonNumberOutOfRange,  // JSON with a number past the range of any number the program reads
  JsonValueMissing,      // the record `record` has no number for `tableColumn`
};

// Where in the table, by its line and, where it is about one cell, its column, both counted
// from 1 (column 0 when the fault is the line's; line 0 in JSON, which has no lines to name),
// and what it is.
struct TableFault {
  TableFaultKind kind = TableFaultKind::Empty;
  int line = 0;
  int column = 0;
  int records = 0;
  int record = 0;
  std::size_t cells = 0;
  std::size_t firstLineCells = 0;
  int tableColumn = 0;  // of the FB table, which names the cell's column
  std::string text;
  std::string expected;
  std::size_t limit = 0;
  // A cell with a decimal comma, as a spreadsheet of many a locale writes it, or a line cut at
  // one, which a comma between the cells would do.
  bool decimalComma = false;
};

}  // namespace kerbwise
