#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/table_form.h"
#include "common/result.h"
#include "workspace/table_fault.h"

namespace kerbwise {

// The text without the UTF-8 byte-order mark that some spreadsheets put before it.
std::string_view WithoutByteOrderMark(std::string_view text);

// The lines of a table's text, one at a time, each split into its cells. A line ends at CRLF,
// CR or LF; a UTF-8 byte-order mark before the first line is dropped, and so are the blank lines
// after the last. The cells are those of RFC 4180: a cell in double quotes may hold the
// separator, and two quotes in it stand for one; the blanks around a cell are not its own. A
// cell of the table holds no line end, so one inside quotes is refused.
class TableLines {
 public:
  explicit TableLines(std::string_view text);

  // Puts the cells of the next line into `cells` and gives true, or gives false at the end of
  // the table; OpenQuote for a quoted cell that its line ends inside.
  Result<bool, TableFault> Next(Separator separator, std::vector<std::string>& cells);

  // The line that Next gave last, counted from 1; after the end, the line after the table.
  int Line() const { return line_; }

 private:
  // Reads the cell at at_, up to its separator or the line's end, into `cell`.
  Result<Done, TableFault> ReadCell(char separator, std::string& cell);
  bool AtLineEnd() const;

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 0;
};

}  // namespace kerbwise
