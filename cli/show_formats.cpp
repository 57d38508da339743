#include "cli/show_formats.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "common/trimmed.h"
#include "trackfiles/file_unit.h"
#include "workspace/failure_message.h"

namespace kerbwise {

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
      cells[count] = Trimmed(table.Cell(row, column));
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
  nlohmann::ordered_json json;
  json["file"] = PathText(object);
  if (withTrack) json["trackLength"] = workspace.TrackLengthMetres();
  const FbBlockPlace place = workspace.BlockPlace().value_or(FbBlockPlace{});
  json["blockPosition"] = place.FbDataPos;
  json["wordCount"] = place.FbWordCount;
  json["records"] = nlohmann::ordered_json::array();
  const std::vector<std::int32_t>& words = workspace.ReadWords();
  const int records = static_cast<int>(words.size()) / kWordsPerRecord;
  for (int k = 0; k < records; ++k) {
    nlohmann::ordered_json record;
    record["record"] = k + 1;
    if (withTrack) record["start"] = RecordStartMetres(workspace.TrackLengthMetres(), records, k);
    for (std::size_t value = 0; value < kWordsPerRecord; ++value) {
      const std::size_t word = static_cast<std::size_t>(k) * kWordsPerRecord +
                               static_cast<std::size_t>(kRecordWordOfValue[value]);
      record[std::string(kFbHeaders[kFirstValueColumn + value])] = MetresFromUnits(words[word]);
    }
    json["records"].push_back(std::move(record));
  }
  return json.dump(2) + "\n";
}

}  // namespace kerbwise
