#include "cli/values_json.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/table_lines.h"
#include "workspace/fb_table.h"

namespace kerbwise {
namespace {

// A JSON number as a cell's text: a whole number as its digits, any other as the shortest text
// that reads back as the same double.
std::optional<std::string> NumberText(const nlohmann::json& value) {
  if (value.is_number_integer()) return value.dump();
  if (!value.is_number_float()) return std::nullopt;
  std::array<char, 32> text{};
  const auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value.get<double>());
  return std::string(text.data(), end);
}

}  // namespace

bool OpensAsJson(std::string_view text) {
  text = WithoutByteOrderMark(text);
  const auto first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '{';
}

Result<std::vector<JsonRecord>, TableFault> ReadJsonRecords(std::string_view text) {
  text = WithoutByteOrderMark(text);
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    // The parser names the byte it stopped at, counted from 1.
    const std::string_view before = text.substr(0, std::min(error.byte, text.size() + 1) - 1);
    const std::size_t lineStart = before.rfind('\n') + 1;  // 0 on the first line
    return TableFault{.kind = TableFaultKind::NotJson,
                      .line = static_cast<int>(std::ranges::count(before, '\n')) + 1,
                      .column = static_cast<int>(before.size() - lineStart) + 1};
  } catch (const nlohmann::json::out_of_range&) {
    // A number past any double, which the parser does not place.
    return TableFault{.kind = TableFaultKind::JsonNumberOutOfRange};
  }
  const auto records = json.find("records");
  if (records == json.end() || !records->is_array()) {
    return TableFault{.kind = TableFaultKind::NotShownJson};
  }
  std::vector<JsonRecord> read;
  for (const nlohmann::json& record : *records) {
    const int number = static_cast<int>(read.size()) + 1;
    if (!record.is_object()) return TableFault{.kind = TableFaultKind::NotShownJson};
    JsonRecord& row = read.emplace_back();
    const auto recordNumber = record.find("record");
    const auto recordText = recordNumber == record.end() ? std::nullopt : NumberText(*recordNumber);
    if (!recordText) {
      return TableFault{.kind = TableFaultKind::JsonValueMissing,
                        .record = number,
                        .tableColumn = kRecordNumberColumn};
    }
    row.record = *recordText;
    for (std::size_t value = 0; value < kWordsPerRecord; ++value) {
      const int column = kFirstValueColumn + static_cast<int>(value);
      const auto cell = record.find(std::string(kFbHeaders[static_cast<std::size_t>(column)]));
      const auto cellText = cell == record.end() ? std::nullopt : NumberText(*cell);
      if (!cellText) {
        return TableFault{
            .kind = TableFaultKind::JsonValueMissing, .record = number, .tableColumn = column};
      }
      row.values[value] = *cellText;
    }
  }
  return read;
}

}  // namespace kerbwise
