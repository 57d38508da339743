#include "cli/show_formats.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "cli/cell_text.h"
#include "workspace/failure_message.h"

namespace kerbwise {
namespace {

// The cell as the number it shows; the cells of a read hold whole numbers.
std::int64_t WholeNumber(const FbTable& table, int row, int column) {
  return std::stoll(std::string(TrimmedText(table.Cell(row, column))));
}

}  // namespace

std::string SeparatedTableText(const FbTable& table, bool withStart, char separator) {
  std::string text;
  text.reserve(static_cast<std::size_t>(table.RowCount()) * 40);  // a record's line, about
  for (int row = kHeaderRow; row < table.RowCount(); ++row) {
    // The cells of one line are put in place together: thousands of lines, each a few bytes.
    std::array<std::string_view, kFbColumnCount> cells;
    std::size_t count = 0;
    std::size_t length = 0;
    for (int column = 0; column < kFbColumnCount; ++column) {
      if (column == kStartColumn && !withStart) continue;
      cells[count] = TrimmedText(table.Cell(row, column));
      length += cells[count++].size() + 1;  // and the separator or the line feed after it
    }
    const std::size_t end = text.size();
    text.resize(end + length);
    char* at = text.data() + end;
    for (std::size_t i = 0; i < count; ++i) {
      at = std::copy(cells[i].begin(), cells[i].end(), at);
      *at++ = i + 1 < count ? separator : '\n';
    }
  }
  return text;
}

std::string JsonTableText(const FbWorkspace& workspace, const std::filesystem::path& object,
                          bool withTrack) {
  const FbTable& table = workspace.Table();
  nlohmann::ordered_json json;
  json["file"] = PathText(object);
  if (withTrack) json["trackLength"] = workspace.TrackLengthMetres();
  const FbBlockPlace place = workspace.BlockPlace().value_or(FbBlockPlace{});
  json["blockPosition"] = place.FbDataPos;
  json["wordCount"] = place.FbWordCount;
  json["records"] = nlohmann::ordered_json::array();
  for (int row = kFirstRecordRow; row < table.RowCount(); ++row) {
    nlohmann::ordered_json record;
    record["record"] = WholeNumber(table, row, kRecordNumberColumn);
    if (withTrack) record["start"] = WholeNumber(table, row, kStartColumn);
    for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
      record[std::string(kFbHeaders[static_cast<std::size_t>(column)])] =
          WholeNumber(table, row, column);
    }
    json["records"].push_back(std::move(record));
  }
  return json.dump(2) + "\n";
}

}  // namespace kerbwise
