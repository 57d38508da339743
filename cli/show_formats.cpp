/*
 * Writes FB values as separated lines or as JSON. The lines take the table's cells as shown and
 * trim them, while JsonTable goes back to the words read and converts them to metres itself, so a
 * change to how values are shown must be made for both. SeparatedTableText copies the file's name
 * as it is; one that needs quotes has to go through SeparatedCell first.
 */
#include "cli/show_formats.h"

#include <algorithm>
#include <array>

#include "common/trimmed.h"
#include "trackfiles/file_unit.h"

namespace kerbwise {

std::string SeparatedTableText(const FbTable& table, const TableLayout& layout, bool withHeader) {
  std::string text;
  text.reserve(static_cast<std::size_t>(table.RowCount()) * 40);  // a record's line, about
  for (int row = withHeader ? kHeaderRow : kFirstRecordRow; row < table.RowCount(); ++row) {
    // The cells of one line are put in place together: thousands of lines, each a few bytes.
    std::array<std::string_view, kFbColumnCount + 1> cells;
    std::size_t count = 0;
    std::size_t length = 0;
    if (layout.file) {
      cells[count] = row == kHeaderRow ? std::string_view("File") : *layout.file;
      length += cells[count++].size() + 1;
    }
    for (int column = 0; column < kFbColumnCount; ++column) {
      if (column == kStartColumn && !layout.withStart) continue;
      cells[count] = Trimmed(table.Cell(row, column));
      length += cells[count++].size() + 1;  // and the separator or the line feed after it
    }
    // The text grows once per line, by exactly the bytes counted above: cells "1", "104" and "-3"
    // take 2 + 4 + 3 = 9. The copying goes through a bare pointer, so a cell counted wrongly would
    // write past the end or leave zero bytes.
    const std::size_t end = text.size();
    text.resize(end + length);
    char* at = text.data() + end;
    for (std::size_t i = 0; i < count; ++i) {
      at = std::copy(cells[i].begin(), cells[i].end(), at);
      *at++ = i + 1 < count ? layout.separator : '\n';
    }
  }
  return text;
}

std::string SeparatedCell(std::string_view text, char separator) {
  // The closing zero is needed, as find_first_of reads this as a C string. With a semicolon, a"b
  // becomes "a""b"; with a tab, text passes unquoted even if it holds quotes.
  const char special[] = {separator, '"', '\0'};
  if (separator == '\t' || text.find_first_of(special) == std::string_view::npos) {
    return std::string(text);
  }
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

nlohmann::ordered_json JsonTable(const FbWorkspace& workspace, std::string_view file,
                                 bool withTrack) {
  nlohmann::ordered_json json;
  json["file"] = file;
  if (withTrack) json["trackLength"] = workspace.TrackLengthMetres();
  // Without a block, the default place is written, so both keys are there in either case.
  const FbBlockPlace place = workspace.BlockPlace().value_or(FbBlockPlace{});
  json["blockPosition"] = place.FbDataPos;
  json["wordCount"] = place.FbWordCount;
  json["records"] = nlohmann::ordered_json::array();
  const std::vector<std::int32_t>& words = workspace.ReadWords();
  // Words too few to fill a last record are dropped by the division, which keeps the index below
  // in range.
  const int records = static_cast<int>(words.size()) / kWordsPerRecord;
  for (int k = 0; k < records; ++k) {
    nlohmann::ordered_json record;
    record["record"] = k + 1;
    if (withTrack) record["start"] = RecordStartMetres(workspace.TrackLengthMetres(), records, k);
    for (std::size_t value = 0; value < kWordsPerRecord; ++value) {
      // Words lie in the block's order, keys follow the table's columns, and kRecordWordOfValue
      // leads from one to the other.
      const std::size_t word = static_cast<std::size_t>(k) * kWordsPerRecord +
                               static_cast<std::size_t>(kRecordWordOfValue[value]);
      record[std::string(kFbHeaders[kFirstValueColumn + value])] = MetresFromUnits(words[word]);
    }
    json["records"].push_back(std::move(record));
  }
  return json;
}

std::string JsonText(const nlohmann::ordered_json& json) {
  return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace kerbwise
