#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "workspace/fb_workspace.h"

namespace kerbwise {

// How the lines of a separated table begin and what they hold: the cells are parted by
// `separator`; a first cell `file`, where tables of several files are shown together, with the
// header "File"; the start when `withStart`.
struct TableLayout {
  char separator = '\t';
  bool withStart = false;
  std::optional<std::string_view> file;
};

// The FB table after a read as lines of cells, the header line first when `withHeader`: the
// record number, the start where the layout has it, and the four values, as the grid shows
// them.
std::string SeparatedTableText(const FbTable& table, const TableLayout& layout,
                               bool withHeader = true);

// A cell of a separated table as it stands in one: a cell that holds the separator or a double
// quote is quoted, its quotes doubled, where the separator is a comma or a semicolon.
std::string SeparatedCell(std::string_view text, char separator);

// The same as a JSON object: the file, the track length when a track file was read, the block's
// place and count of words, and the records.
nlohmann::ordered_json JsonTable(const FbWorkspace& workspace, std::string_view file,
                                 bool withTrack);

// The text of a JSON value, indented by two: every byte of a text that is no part of UTF-8,
// as a file's name may hold, shown as U+FFFD.
std::string JsonText(const nlohmann::ordered_json& json);

}  // namespace kerbwise
