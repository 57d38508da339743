#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cli/table_form.h"
#include "common/result.h"
#include "trackfiles/fb_format.h"
#include "workspace/fb_table.h"
#include "workspace/table_fault.h"

namespace kerbwise {

// The values of a table for the FB block: one row per record, in order, each with its four
// values Forward1 to Back2 as their text.
struct ValuesTable {
  bool fbText = false;  // the text of an FB text file, whose values are written "000.0"
  std::vector<std::array<std::string, kWordsPerRecord>> rows;
};

// Reads a table as `show` prints it: tab-, semicolon- or comma-separated (TableLines), the
// separator being the one that splits the first line into a shape of the table, with or without
// its header line; or the text of an FB text file (values separated by blanks); or the JSON of
// `show --format json`. Each line holds the four values, after the record number, or the record
// number and the start; those two are checked against `read`, the table as read from the file,
// whose starts are known only when `startsKnown`. Every value must be a decimal number
// (IsStrictNumber), with a decimal comma where `form` takes one (a cell of digits with one comma
// and no point), and the table must hold exactly one row per record of `read`.
Result<ValuesTable, TableFault> ReadValuesTable(std::string_view text, const FbTable& read,
                                                bool startsKnown, const TableForm& form);

}  // namespace kerbwise
