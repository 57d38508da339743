// The reading of a table of values on arbitrary text, in every form that the command line's
// options give: it gives one row per record of the table as read, each value a number, or it
// refuses the text; it never fails otherwise. The first byte chooses the form, the rest is the
// table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cell_text.h"
#include "cli/values_table.h"
#include "require.h"

namespace {

using kerbwise::fuzzing::Require;

constexpr int kRecords = 3;

// Three records as a read fills them, with their starts.
kerbwise::FbTable ReadTable() {
  kerbwise::FbTable table(kerbwise::kFirstRecordRow + kRecords);
  for (int record = 1; record <= kRecords; ++record) {
    table.SetCell(record, kerbwise::kRecordNumberColumn, std::to_string(record));
    table.SetCell(record, kerbwise::kStartColumn, std::to_string(100 * (record - 1)));
    for (int column = kerbwise::kFirstValueColumn; column < kerbwise::kFbColumnCount; ++column) {
      table.SetCell(record, column, std::to_string(10 * record - column));
    }
  }
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const kerbwise::FbTable read = ReadTable();
  constexpr std::array<std::optional<kerbwise::Separator>, 4> kSeparators{
      std::nullopt, kerbwise::Separator::Tab, kerbwise::Separator::Comma,
      kerbwise::Separator::Semicolon};
  const kerbwise::TableForm form{.separator = kSeparators[data[0] & 3],
                                 .decimalComma = (data[0] & 4) != 0};
  const bool startsKnown = (data[0] & 8) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const auto table = kerbwise::ReadValuesTable(text, read, startsKnown, form);
  if (!table.ok()) return 0;
  Require(table.value().rows.size() == kRecords, "a table has one row per record");
  for (const auto& row : table.value().rows) {
    for (const std::string& value : row) {
      Require(kerbwise::IsStrictNumber(value), "every value of a table is a number");
    }
  }
  return 0;
}
