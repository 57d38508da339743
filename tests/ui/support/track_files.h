#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kerbwise::testing {

// One FB record in metres, in the order the grid shows them.
struct Record {
  std::int32_t forward1;
  std::int32_t back1;
  std::int32_t forward2;
  std::int32_t back2;
};

// Records 1 to count with values that tell them apart.
std::vector<Record> Records(int count);

// A track file of that length, and a track object file with an FB block of those records, in
// the folder.
std::filesystem::path WriteTrackFile(const TempDir& dir, const std::string& name,
                                     std::int32_t metres);
std::filesystem::path WriteObjectFile(const TempDir& dir, const std::string& name,
                                      const std::vector<Record>& records);

}  // namespace kerbwise::testing
