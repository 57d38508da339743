#pragma once

#include <optional>

namespace kerbwise {

// What parts the cells of a line: a tab, a comma or a semicolon, or the blanks of FB text.
enum class Separator : char { Tab = '\t', Comma = ',', Semicolon = ';', Blanks = ' ' };

// The form of a table's cells, as `--delimiter` and `--decimal-comma` give it: the separator,
// where it is named rather than the format's own or found in the table, and whether a number
// writes its decimal point as a comma ("104,5"), as a spreadsheet of many a locale does. A
// table read with semicolons between its cells takes decimal commas anyway.
struct TableForm {
  std::optional<Separator> separator;
  bool decimalComma = false;
};

}  // namespace kerbwise
