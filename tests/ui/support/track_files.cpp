/*
 * Builds the fixture files, scaling values in metres to the integer units the files hold and
 * writing the bytes into the test's folder.
 */
#include "support/track_files.h"

#include "support/byte_image.h"

namespace kerbwise::testing {
namespace {

constexpr std::int32_t kUnitsPerMetre = 19685;

}  // namespace

std::vector<Record> Records(int count) {
  std::vector<Record> records;
  // Record 1 is 10, 20, 30, -40 and record 2 is 11, 21, 31, -41.
  for (int k = 0; k < count; ++k) records.push_back({10 + k, 20 + k, 30 + k, -(40 + k)});
  return records;
}

std::filesystem::path WriteTrackFile(const TempDir& dir, const std::string& name,
                                     std::int32_t metres) {
  return dir.Write(name, TrackFile(metres * kUnitsPerMetre).bytes);
}

std::filesystem::path WriteObjectFile(const TempDir& dir, const std::string& name,
                                      const std::vector<Record>& records) {
  std::vector<std::int32_t> words;
  for (const Record& r : records) {
    // The file holds Forward1, Forward2, Back1, Back2.
    for (const std::int32_t metres : {r.forward1, r.forward2, r.back1, r.back2}) {
      // Record 1 of Records is thus stored as 10, 30, 20, -40, each times 19685. Beyond 109092
      // metres either way the product overflows 32 bits.
      words.push_back(metres * kUnitsPerMetre);
    }
  }
  return dir.Write(name, TrackObjectFile().Fill(24).FbBlock(words).Fill(8).bytes);
}

}  // namespace kerbwise::testing
