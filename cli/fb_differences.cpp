/*
 * Compares two FB tables word by word and writes the differences as separated text or JSON.
 * FbDifferences pairs the words by position, and both writers take its list in the order it gives.
 * Words are compared in the file's units but shown as whole metres, so the writers add the units
 * wherever the metres come out equal.
 */
#include "cli/fb_differences.h"

#include <algorithm>

#include "cli/show_formats.h"
#include "trackfiles/fb_format.h"
#include "trackfiles/file_unit.h"
#include "workspace/fb_table.h"

namespace kerbwise {
namespace {

std::optional<std::int32_t> WordOf(const std::vector<std::int32_t>& words, std::size_t index) {
  // Nothing stands for a word past the end of the shorter table.
  return index < words.size() ? std::optional(words[index]) : std::nullopt;
}

std::string ColumnName(int column) {
  return std::string(kFbHeaders[static_cast<std::size_t>(column)]);
}

// Whether the two values are the same whole metres, so that their words must be shown.
bool SameMetres(const FbDifference& difference) {
  // True only when both words exist, which the writers rely on when they dereference them.
  return difference.first && difference.second &&
         MetresFromUnits(*difference.first) == MetresFromUnits(*difference.second);
}

std::string MetresCell(const std::optional<std::int32_t>& word) {
  return word ? std::to_string(MetresFromUnits(*word)) : "";
}

}  // namespace

std::vector<FbDifference> FbDifferences(const std::vector<std::int32_t>& first,
                                        const std::vector<std::int32_t>& second) {
  std::vector<FbDifference> differences;
  // The longer table sets the count: with 10 records against 12, records 11 and 12 are listed with
  // one side empty.
  const std::size_t records = std::max(first.size(), second.size()) / kWordsPerRecord;
  for (std::size_t k = 0; k < records; ++k) {
    for (int value = 0; value < kWordsPerRecord; ++value) {
      // A record's words are looked up through the map from value to word, so differences come out
      // in column order whatever order the file keeps.
      const std::size_t index =
          k * kWordsPerRecord + static_cast<std::size_t>(kRecordWordOfValue[value]);
      FbDifference difference{.record = static_cast<int>(k) + 1,
                              .column = kFirstValueColumn + value,
                              .first = WordOf(first, index),
                              .second = WordOf(second, index)};
      // A missing word differs from every present one, 0 included.
      if (difference.first != difference.second) differences.push_back(difference);
    }
  }
  return differences;
}

std::string DifferencesSeparatedText(const std::vector<FbDifference>& differences, char separator) {
  std::string text;
  const auto line = [&text, separator](std::initializer_list<std::string_view> cells) {
    for (const std::string_view cell : cells) {
      text += cell;
      text += separator;
    }
    // The separator after the last cell becomes the line's end, so a line needs at least one cell.
    text.back() = '\n';
  };
  line({"Rec#", "Column", "A", "B", "A units", "B units"});
  for (const FbDifference& difference : differences) {
    const bool same = SameMetres(difference);
    // The cells are views of temporary strings, which live until this call ends; line must copy
    // them before it returns.
    line({std::to_string(difference.record), ColumnName(difference.column),
          MetresCell(difference.first), MetresCell(difference.second),
          same ? std::to_string(*difference.first) : "",
          same ? std::to_string(*difference.second) : ""});
  }
  return text;
}

std::string DifferencesJsonText(const std::vector<FbDifference>& differences,
                                std::string_view first, std::string_view second) {
  const auto metres = [](const std::optional<std::int32_t>& word) {
    // A missing word becomes JSON null, which a reader can tell from 0 metres.
    return word ? nlohmann::ordered_json(MetresFromUnits(*word)) : nlohmann::ordered_json();
  };
  nlohmann::ordered_json json;
  json["a"] = first;
  json["b"] = second;
  // Set up front so that equal tables give an empty array, not null.
  json["differences"] = nlohmann::ordered_json::array();
  for (const FbDifference& difference : differences) {
    nlohmann::ordered_json line;
    line["record"] = difference.record;
    line["column"] = ColumnName(difference.column);
    line["a"] = metres(difference.first);
    line["b"] = metres(difference.second);
    if (SameMetres(difference)) {
      line["aUnits"] = *difference.first;
      line["bUnits"] = *difference.second;
    }
    json["differences"].push_back(std::move(line));
  }
  return JsonText(json);
}

}  // namespace kerbwise
