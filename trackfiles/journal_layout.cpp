/*
 * Turns a write journal into one checksummed run of bytes and back again. JournalBytes puts the
 * CRC-32 in last, over all that precedes it; ParseJournal tests length and checksum before it
 * reads any field, so that damage is told apart from a whole journal it can't act on.
 */
#include "trackfiles/journal_layout.h"

#include <algorithm>
#include <array>

#include "common/crc32.h"

namespace kerbwise {
namespace {

constexpr std::array<std::uint8_t, 4> kJournalMagic{'K', 'B', 'W', 'J'};
constexpr std::int32_t kJournalVersion = 1;
constexpr std::size_t kJournalHeaderBytes = 28;
constexpr std::size_t kChecksumBytes = 4;
// The header spells this limit out in plain numbers; a change to the layout on one side alone
// stops the build here.
static_assert(kLargestJournalBytes ==
              kJournalHeaderBytes + std::size_t{2} * kMaxFbWordCount * kWordSize + kChecksumBytes);

}  // namespace

// Each area must hold exactly FbWordCount words: the sizes aren't compared here, and ParseJournal
// gives Foreign for a journal where they disagree.
std::vector<std::uint8_t> JournalBytes(const WriteJournal& journal) {
  std::vector<std::uint8_t> bytes(kJournalHeaderBytes + journal.oldArea.size() +
                                  journal.newArea.size() + kChecksumBytes);
  std::copy(kJournalMagic.begin(), kJournalMagic.end(), bytes.begin());
  WriteWord(&bytes[4], kJournalVersion);
  WriteWide(&bytes[8], journal.fileSize);
  WriteWide(&bytes[16], journal.place.FbDataPos);
  WriteWord(&bytes[24], journal.place.FbWordCount);
  auto next = std::copy(journal.oldArea.begin(), journal.oldArea.end(),
                        bytes.begin() + kJournalHeaderBytes);
  std::copy(journal.newArea.begin(), journal.newArea.end(), next);
  const std::size_t checked = bytes.size() - kChecksumBytes;
  WriteWord(&bytes[checked], static_cast<std::int32_t>(Crc32(std::span(bytes).first(checked))));
  return bytes;
}

Result<WriteJournal, JournalDefect> ParseJournal(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kLargestJournalBytes) return JournalDefect::Foreign;
  if (bytes.size() < kJournalHeaderBytes + kChecksumBytes) return JournalDefect::CutShort;
  const std::size_t checked = bytes.size() - kChecksumBytes;
  // The stored word is signed, so it goes back to unsigned before the compare.
  if (static_cast<std::uint32_t>(ReadWord(&bytes[checked])) != Crc32(bytes.first(checked))) {
    return JournalDefect::CutShort;
  }
  if (!std::equal(kJournalMagic.begin(), kJournalMagic.end(), bytes.begin()) ||
      ReadWord(&bytes[4]) != kJournalVersion) {
    return JournalDefect::Foreign;
  }
  const std::uint64_t fileSize = ReadWide(&bytes[8]);
  const FbBlockPlace place{.FbDataPos = ReadWide(&bytes[16]), .FbWordCount = ReadWord(&bytes[24])};
  // Comes before the count is made a size, as a negative count would turn into a huge one.
  if (CountFault(place.FbWordCount, place.FbDataPos, fileSize)) return JournalDefect::Foreign;
  const std::size_t areaBytes = static_cast<std::size_t>(place.FbWordCount) * kWordSize;
  // For 8 words each area has 32 bytes, so the checksum must start at 28 + 64 = 92, in a journal
  // of 96 bytes.
  if (checked != kJournalHeaderBytes + 2 * areaBytes) return JournalDefect::Foreign;
  return WriteJournal{.fileSize = fileSize,
                      .place = place,
                      .oldArea = bytes.subspan(kJournalHeaderBytes, areaBytes),
                      .newArea = bytes.subspan(kJournalHeaderBytes + areaBytes, areaBytes)};
}

}  // namespace kerbwise
