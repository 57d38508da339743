#include "trackfiles/journal_name.h"

#include <cstdint>
#include <span>
#include <string>

#include "common/crc32.h"
#include "common/number_text.h"

namespace kerbwise {
namespace {

// The most units a file name may have: bytes on POSIX systems, UTF-16 units on Windows.
constexpr std::size_t kNameLimit = 255;

// Whether a unit of a file name continues a character begun before it, so that a name must
// not be cut there: a UTF-8 continuation byte, or the second half of a UTF-16 surrogate pair.
template <typename Unit>
bool ContinuesACharacter(Unit unit) {
  if constexpr (sizeof(Unit) == 1) {
    return (static_cast<unsigned char>(unit) & 0xC0U) == 0x80U;
  } else {
    return unit >= 0xDC00 && unit <= 0xDFFF;
  }
}

}  // namespace

std::filesystem::path WriteJournalPath(const std::filesystem::path& trackObjectFile) {
  using Name = std::filesystem::path::string_type;
  const Name file = trackObjectFile.filename().native();
  const std::filesystem::path suffix{".kerbwise-journal"};
  const std::size_t room = kNameLimit - 1 - suffix.native().size();
  std::filesystem::path name{"."};
  if (file.size() <= room) {
    name += file;
  } else {
    const std::span whole(reinterpret_cast<const std::uint8_t*>(file.data()),
                          file.size() * sizeof(Name::value_type));
    const std::string tag = "~" + HexText(Crc32(whole), 8);
    std::size_t kept = room - tag.size();
    while (kept > 0 && ContinuesACharacter(file[kept])) --kept;
    name += file.substr(0, kept);
    name += tag;
  }
  name += suffix.native();
  return trackObjectFile.parent_path() / name;
}

}  // namespace kerbwise
