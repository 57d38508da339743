#include "cli/show_formats.h"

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
    for (int column = 0; column < kFbColumnCount; ++column) {
      if (column == kStartColumn && !withStart) continue;
      if (column != kRecordNumberColumn) text += separator;
      text += TrimmedText(table.Cell(row, column));
    }
    text += '\n';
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
