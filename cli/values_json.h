#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "trackfiles/fb_format.h"
#include "workspace/table_fault.h"

namespace kerbwise {

// One record of the table as JSON: its number and its four values Forward1 to Back2, as text.
struct JsonRecord {
  std::string record;
  std::array<std::string, kWordsPerRecord> values;
};

// Whether the text, after a UTF-8 byte-order mark and blanks, opens as a JSON object.
bool OpensAsJson(std::string_view text);

// The records of the JSON object that `show --format json` writes, in order: each its "record"
// and its four values, which must be numbers. The file's name, the track length, the block's
// place and the starts are what the file and the track file say, so they are not read.
Result<std::vector<JsonRecord>, TableFault> ReadJsonRecords(std::string_view text);

}  // namespace kerbwise
