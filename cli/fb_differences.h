#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kerbwise {

// A value that two FB blocks hold differently: its record (from 1), its column of the FB table
// (Forward1 to Back2), and the word of each block, none where that block has no such record.
struct FbDifference {
  int record = 0;
  int column = 0;
  std::optional<std::int32_t> first;
  std::optional<std::int32_t> second;
};

// The values in which two record areas, each in the block's order of words, differ, record by
// record and in the table's order of columns; a record that only one of them holds differs in
// every value.
std::vector<FbDifference> FbDifferences(const std::vector<std::int32_t>& first,
                                        const std::vector<std::int32_t>& second);

// The differences as lines of cells parted by `separator`, after a header line: the record, the
// column, each block's value in whole metres, and, where the metres are the same, each one's
// word in file units; an empty cell for a block that has no such record.
std::string DifferencesSeparatedText(const std::vector<FbDifference>& differences, char separator);

// The same as a JSON object: the two files, and the differences, null for a missing value.
std::string DifferencesJsonText(const std::vector<FbDifference>& differences,
                                std::string_view first, std::string_view second);

}  // namespace kerbwise
