#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "workspace/fb_workspace.h"

namespace kerbwise {

// The FB table after a read as lines of cells parted by `separator`, after a header line: the
// record number, the start when `withStart`, and the four values, as the grid shows them.
std::string SeparatedTableText(const FbTable& table, bool withStart, char separator);

// The same as a JSON object: the file, the track length when a track file was read, the block's
// place and count of words, and the records.
std::string JsonTableText(const FbWorkspace& workspace, const std::filesystem::path& object,
                          bool withTrack);

}  // namespace kerbwise
