// A round trip through the workspace: read a block, edit cells chosen by the input, write into
// a copy, and look at the copy byte by byte.
//
// Input: a 2-byte length n (least significant byte first), n bytes of track object file, then
// edits, each a record byte, a column byte, a text length byte and that many bytes of text.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/lenient_number.h"
#include "common/number_text.h"
#include "common/word.h"
#include "memory_file_access.h"
#include "require.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/file_unit.h"
#include "workspace/fb_workspace.h"

namespace {

using kerbwise::fuzzing::Require;

constexpr std::size_t kMaxEditLength = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::span<const std::uint8_t> input(data, size);
  const std::size_t fileSize = std::min<std::size_t>(input[0] | (input[1] << 8), size - 2);
  const auto fileBytes = input.subspan(2, fileSize);
  const std::vector<std::uint8_t> original(fileBytes.begin(), fileBytes.end());
  input = input.subspan(2 + fileSize);

  kerbwise::fuzzing::MemoryFileAccess files;
  files.files["read.3do"] = original;
  kerbwise::FbWorkspace workspace(files);
  if (!workspace.ReadFb("read.3do").ok()) return 0;
  // The block the workspace read, as the file holds it.
  const kerbwise::FbBlock read = kerbwise::ReadFbBlock(files, "read.3do").value();
  const std::size_t records = read.words.size() / kerbwise::kWordsPerRecord;

  while (input.size() >= 3) {
    const int row = input[0] % static_cast<int>(records) + 1;
    const int column = kerbwise::kFirstValueColumn + input[1] % kerbwise::kWordsPerRecord;
    const std::size_t length = std::min<std::size_t>(input[2] % kMaxEditLength, input.size() - 3);
    const auto text = input.subspan(3, length);
    workspace.Table().SetCell(row, column, std::string(text.begin(), text.end()));
    input = input.subspan(3 + length);
  }

  // The words the write must store: the stored word where a cell keeps the text the read gave
  // it, the cell's value in file units where it was edited.
  std::vector<std::int32_t> expected = read.words;
  std::vector<bool> edited(expected.size(), false);
  bool numbers = true;
  bool fits = true;
  for (std::size_t record = 0; record < records; ++record) {
    for (int value = 0; value < kerbwise::kWordsPerRecord; ++value) {
      const std::size_t index =
          record * kerbwise::kWordsPerRecord + kerbwise::kRecordWordOfValue[value];
      const std::string& text =
          workspace.Table().Cell(static_cast<int>(record) + 1, kerbwise::kFirstValueColumn + value);
      if (text == kerbwise::IntegerText(kerbwise::MetresFromUnits(read.words[index]))) continue;
      const kerbwise::LenientReading metres = kerbwise::LenientNumber(text);
      numbers = numbers && metres.whole;
      const auto units = kerbwise::UnitsFromMetres(metres.value);
      fits = fits && units.has_value();
      expected[index] = units.value_or(0);
      edited[index] = true;
    }
  }

  files.files["copy.3do"] = original;
  const auto written = workspace.WriteFb("copy.3do");
  const std::vector<std::uint8_t>& copy = files.files["copy.3do"];
  Require(files.files["read.3do"] == original, "the file read is not touched");
  if (!numbers) {
    Require(!written.ok() && written.failure().kind == kerbwise::FailureKind::ValueNotANumber,
            "a value that is not a number as a whole refuses the write");
    Require(copy == original, "a refused write changes nothing");
    return 0;
  }
  if (!fits) {
    Require(!written.ok() && written.failure().kind == kerbwise::FailureKind::ValueOutOfRange,
            "a value that does not fit refuses the write");
    Require(copy == original, "a refused write changes nothing");
    return 0;
  }

  // The file as the write would leave it, and what its next read would find there.
  const std::size_t begin = read.place.FbDataPos;
  const std::size_t end = begin + read.words.size() * kerbwise::kWordSize;
  files.files["would-be.3do"] = original;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    kerbwise::WriteWord(&files.files["would-be.3do"][begin + i * kerbwise::kWordSize], expected[i]);
  }
  const auto next = kerbwise::ReadFbBlock(files, "would-be.3do");
  Require(next.ok(), "the block written, or one nearer the end, is found");
  if (next.value().place.FbDataPos != read.place.FbDataPos) {
    Require(!written.ok() && (written.failure().kind == kerbwise::FailureKind::FalseFbMarker ||
                              written.failure().kind == kerbwise::FailureKind::FalseFbCount),
            "values that would make the next read find another block refuse the write");
    Require(copy == original, "a refused write changes nothing");
    const kerbwise::Failure& failure = written.failure();
    const int value = failure.column - kerbwise::kFirstValueColumn;
    Require(failure.row >= 1 && static_cast<std::size_t>(failure.row) <= records && value >= 0 &&
                value < kerbwise::kWordsPerRecord,
            "the refusal names a value cell");
    const std::size_t word = static_cast<std::size_t>(failure.row - 1) * kerbwise::kWordsPerRecord +
                             static_cast<std::size_t>(kerbwise::kRecordWordOfValue[value]);
    const std::size_t named = begin + word * kerbwise::kWordSize;
    // The value named is the other block's marker, or its count after the count 16 of a block
    // of four records.
    const std::size_t marker =
        failure.kind == kerbwise::FailureKind::FalseFbMarker ? named : named - kerbwise::kWordSize;
    Require(next.value().place.FbDataPos == marker + std::size_t{2} * kerbwise::kWordSize &&
                next.value().place.FbWordCount == failure.otherBlockCount,
            "the refusal names where the other block would start, and its count");
    Require(failure.cellText == workspace.Table().Cell(failure.row, failure.column),
            "the refusal gives the cell's text");
    return 0;
  }
  // A value edited to the marker, which a reader taking the first 16 from the end for the
  // marker would take, is refused wherever it stands.
  const auto newMarker =
      std::find_if(expected.begin(), expected.end(), [&](const std::int32_t& word) {
        const auto i = static_cast<std::size_t>(&word - expected.data());
        return word == kerbwise::kFbMarker && read.words[i] != kerbwise::kFbMarker;
      });
  if (newMarker != expected.end()) {
    Require(!written.ok() && written.failure().kind == kerbwise::FailureKind::FalseFbMarker &&
                written.failure().otherBlockCount == 0,
            "a value stored as the marker refuses the write");
    Require(copy == original, "a refused write changes nothing");
    const kerbwise::Failure& failure = written.failure();
    const int value = failure.column - kerbwise::kFirstValueColumn;
    const std::size_t word = static_cast<std::size_t>(failure.row - 1) * kerbwise::kWordsPerRecord +
                             static_cast<std::size_t>(kerbwise::kRecordWordOfValue[value]);
    Require(word < expected.size() && expected[word] == kerbwise::kFbMarker && edited[word],
            "the refusal names a cell edited to the marker");
    return 0;
  }
  Require(written.ok(), "a write of values that fit and keep the block in place succeeds");
  Require(copy.size() == original.size(), "the length is unchanged");
  for (std::size_t at = 0; at < copy.size(); ++at) {
    if (at < begin || at >= end)
      Require(copy[at] == original[at], "no byte outside the records differs");
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::int32_t word = kerbwise::ReadWord(&copy[begin + i * kerbwise::kWordSize]);
    Require(word == expected[i],
            edited[i] ? "an edited value comes back as written" : "an unedited word is identical");
  }

  // Read again: it is the block written.
  const auto reread = kerbwise::ReadFbBlock(files, "copy.3do");
  Require(reread.ok() && reread.value().place.FbDataPos == read.place.FbDataPos &&
              reread.value().words == expected,
          "the block read again is the block written, with the values written");

  // What was written is what the next write compares against: writing again works and
  // changes nothing.
  const auto again = workspace.WriteFb("copy.3do");
  Require(again.ok() && files.files["copy.3do"] == copy, "writing twice gives the same bytes");
  return 0;
}
