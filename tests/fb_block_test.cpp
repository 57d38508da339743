// The FB block's scan, read and write.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <tuple>

#include "common/result.h"
#include "filesystem/io_result.h"
#include "support/byte_image.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_scan.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/tuned_scan.h"

namespace kerbwise {
namespace {

using testing::ByteImage;
using testing::ReadBytes;
using testing::TempDir;
using testing::TrackObjectFile;

std::vector<std::int32_t> Sequence(int count, std::int32_t first) {
  std::vector<std::int32_t> words;
  for (int i = 0; i < count; ++i) words.push_back(first + i * 19685);
  return words;
}

// Forward1, Forward2, Back1, Back2 of one record: none of them equal to the marker.
const std::vector<std::int32_t> kRecord{-1, 4 * 19685 - 1, 19685, -19686};

struct FindCase {
  const char* name;
  ByteImage image;
  std::optional<FbBlockPlace> place;  // nothing: the read fails with `failure`
  FailureKind failure = FailureKind::NoFbBlock;
};

void PrintTo(const FindCase& c, std::ostream* out) { *out << c.name; }

// How the scan is told to read: as the program reads, and in chunks so small that the small
// files below cross chunk edges and windows, with blocks and markers in windows below the
// first read. The small chunks only for files of at most `largestFile` bytes, for speed: the
// files of megabytes are there for the program's chunks.
struct ScanShape {
  const char* name;
  ScanTuning tuning;
  std::size_t largestFile = SIZE_MAX;
};

const ScanShape kScanShapes[] = {
    {"AsTheProgram", {}},
    {"ChunksOf16Words", {.chunkWords = 16, .firstReadWords = 2}, 65536},
    {"WordByWord", {.chunkWords = 1, .firstReadWords = 1}, 4096},
};

void PrintTo(const ScanShape& shape, std::ostream* out) { *out << shape.name; }

// Each case with each shape that may read its file.
template <typename Case>
std::vector<std::tuple<Case, ScanShape>> WithEachShape(std::initializer_list<Case> cases) {
  std::vector<std::tuple<Case, ScanShape>> all;
  for (const Case& c : cases) {
    for (const ScanShape& shape : kScanShapes) {
      if (c.image.bytes.size() <= shape.largestFile) all.emplace_back(c, shape);
    }
  }
  return all;
}

template <typename Case>
std::string CaseAndShapeName(const ::testing::TestParamInfo<std::tuple<Case, ScanShape>>& test) {
  return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
}

class ReadFbBlockTest : public ::testing::TestWithParam<std::tuple<FindCase, ScanShape>> {};

TEST_P(ReadFbBlockTest, FindsTheBlockNearestTheEnd) {
  const TempDir dir;
  const auto& [param, shape] = GetParam();
  const auto path = dir.Write("track.3do", param.image.bytes);
  const auto result = ReadFbBlock(SystemFileAccess(), path, nullptr, shape.tuning);
  if (!param.place) {
    ASSERT_FALSE(result.ok()) << result.value().place.FbDataPos;
    EXPECT_EQ(result.failure().kind, param.failure);
    EXPECT_EQ(result.failure().path, path);
    return;
  }
  ASSERT_TRUE(result.ok()) << static_cast<int>(result.failure().kind);
  const FbBlock& block = result.value();
  EXPECT_EQ(block.place.FbDataPos, param.place->FbDataPos);
  EXPECT_EQ(block.place.FbWordCount, param.place->FbWordCount);
  ASSERT_EQ(block.words.size(), static_cast<std::size_t>(param.place->FbWordCount));
  for (std::size_t i = 0; i < block.words.size(); ++i) {
    EXPECT_EQ(block.words[i], ReadWord(&param.image.bytes[block.place.FbDataPos + 4 * i])) << i;
  }
}

// 3 MiB, with a block whose count is the first word of the scan's first chunk and whose marker
// is the last word of the second.
ByteImage BlockAcrossChunks() {
  constexpr std::size_t size = 3 << 20;
  constexpr std::size_t marker = size - (1 << 20) - 4;
  return TrackObjectFile().Fill(marker - 4).FbBlock(kRecord).Fill(size - marker - 24);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFbBlockTest,
    ::testing::ValuesIn(WithEachShape<FindCase>(
        {FindCase{"HundredBytes", TrackObjectFile().Fill(36).FbBlock(Sequence(8, 7)).Fill(20),
                  FbBlockPlace{48, 8}},
         FindCase{"BlockAtTheEnd", TrackObjectFile().Fill(8).FbBlock(kRecord), FbBlockPlace{20, 4}},
         FindCase{"StoredValuesAsTheyAre", TrackObjectFile().FbBlock(kRecord).Fill(4),
                  FbBlockPlace{12, 4}},
         // The count 16 of a four-record block is met first but starts no usable block.
         FindCase{"FourRecords", TrackObjectFile().Fill(8).FbBlock(Sequence(16, 19685)),
                  FbBlockPlace{20, 16}},
         // A last word of 16 would put its count past the end of the file.
         FindCase{"LastWordSixteen", TrackObjectFile().FbBlock(kRecord).Word(16),
                  FbBlockPlace{12, 4}},
         FindCase{"SixteenThenZeroCount", TrackObjectFile().FbBlock(kRecord).Word(16).Word(0),
                  FbBlockPlace{12, 4}},
         FindCase{"TwoBlocksNearerEndWins",
                  TrackObjectFile().FbBlock(kRecord).Fill(8).FbBlock(Sequence(8, 5)),
                  FbBlockPlace{44, 8}},
         // Below the first read, in other chunks of one window when the chunks are small.
         FindCase{"TwoBlocksApartNearerEndWins",
                  TrackObjectFile().FbBlock(kRecord).Fill(40).FbBlock(Sequence(8, 5)).Fill(60),
                  FbBlockPlace{76, 8}},
         // The higher block's record area runs past the chunk that holds its marker: the words
         // of the lower one, taken with its chunk, are not given for it.
         FindCase{"HigherBlockWithItsAreaPastItsChunk",
                  TrackObjectFile().FbBlock(kRecord).Fill(92).FbBlock(Sequence(8, 5)).Fill(60),
                  FbBlockPlace{128, 8}},
         FindCase{"BlockBelowAMarkerThatStartsNone",
                  TrackObjectFile().FbBlock(kRecord).Fill(40).Word(16).Word(0).Fill(60),
                  FbBlockPlace{12, 4}},
         // 102 bytes are scanned at 98, 94, ...: the marker at 78 is on that grid.
         FindCase{"UnalignedSize", TrackObjectFile().Fill(74).FbBlock(kRecord),
                  FbBlockPlace{86, 4}},
         FindCase{"LargestBlock", TrackObjectFile().FbBlock(Sequence(8192, 1)).Fill(4),
                  FbBlockPlace{12, 8192}},
         FindCase{"BlockAcrossScanChunks", BlockAcrossChunks(),
                  FbBlockPlace{(3 << 20) - (1 << 20) + 4, 4}},
         FindCase{"NearStartOfLargeFile", TrackObjectFile().Fill(4).FbBlock(kRecord).Fill(5 << 20),
                  FbBlockPlace{16, 4}},
         // 102 bytes: a marker aligned from the start is not on the scan's grid.
         FindCase{"OffTheScanGrid", TrackObjectFile().Fill(36).FbBlock(kRecord).Fill(38), {}},
         FindCase{"NoMarker", TrackObjectFile().Fill(200), {}},
         FindCase{"MagicOnly", TrackObjectFile(), {}},
         FindCase{"MagicAndTwoBytes", TrackObjectFile().Fill(2, 16), {}},
         FindCase{"ZeroCount", TrackObjectFile().Fill(8).Word(16).Word(0).Fill(16), {}},
         FindCase{"NegativeCount", TrackObjectFile().Fill(8).Word(16).Word(-4).Fill(16), {}},
         FindCase{
             "CountNotMultipleOfFour", TrackObjectFile().Fill(8).Word(16).Word(6).Fill(40), {}},
         FindCase{"CountAboveLargest", TrackObjectFile().Word(16).Word(8196).Fill(8196 * 4, 0), {}},
         FindCase{"AreaPastEnd", TrackObjectFile().Fill(8).Word(16).Word(8).Words(kRecord), {}},
         FindCase{"HugeCountPastEnd", TrackObjectFile().Word(16).Word(0x7FFFFFFC).Fill(64), {}},
         FindCase{"WrongMagic",
                  ByteImage{}.Text("4OD4").FbBlock(kRecord),
                  {},
                  FailureKind::NotTrackObjectFile},
         FindCase{"LowerCaseMagic",
                  ByteImage{}.Text("4od3").FbBlock(kRecord),
                  {},
                  FailureKind::NotTrackObjectFile},
         FindCase{"TrackFileMagic",
                  ByteImage{}.Text("KART").FbBlock(kRecord),
                  {},
                  FailureKind::NotTrackObjectFile},
         FindCase{"ThreeBytes", ByteImage{}.Text("4OD"), {}, FailureKind::NotTrackObjectFile},
         FindCase{"Empty", ByteImage{}, {}, FailureKind::NotTrackObjectFile}})),
    CaseAndShapeName<FindCase>);

// A file without a usable block: why the word 16 nearest the end starts none, if there is one.
struct RejectionCase {
  const char* name;
  ByteImage image;
  std::optional<FbCountError> error;
  std::int32_t count = 0;
};

void PrintTo(const RejectionCase& c, std::ostream* out) { *out << c.name; }

class RejectionTest : public ::testing::TestWithParam<std::tuple<RejectionCase, ScanShape>> {};

TEST_P(RejectionTest, NamesTheRuleTheMarkerNearestTheEndBreaks) {
  const TempDir dir;
  const auto& [param, shape] = GetParam();
  const auto result = ReadFbBlock(SystemFileAccess(), dir.Write("track.3do", param.image.bytes),
                                  nullptr, shape.tuning);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.failure().kind, FailureKind::NoFbBlock);
  const std::optional<FbRejectedMarker>& rejected = result.failure().nearestRejected;
  if (!param.error) {
    EXPECT_FALSE(rejected) << static_cast<int>(rejected->error);
    return;
  }
  ASSERT_TRUE(rejected);
  EXPECT_EQ(rejected->error, *param.error) << static_cast<int>(rejected->error);
  EXPECT_EQ(rejected->count, param.count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RejectionTest,
    ::testing::ValuesIn(WithEachShape<RejectionCase>(
        {RejectionCase{"NoMarker", TrackObjectFile().Fill(200), {}},
         RejectionCase{
             "MarkerOffTheScanGrid", TrackObjectFile().Fill(36).FbBlock(kRecord).Fill(38), {}},
         RejectionCase{"LastWord", TrackObjectFile().Fill(8).Word(16), FbCountError::CountMissing},
         RejectionCase{"ZeroCount", TrackObjectFile().Fill(8).Word(16).Word(0).Fill(16),
                       FbCountError::CountNotPositive, 0},
         RejectionCase{"NegativeCount", TrackObjectFile().Fill(8).Word(16).Word(-4).Fill(16),
                       FbCountError::CountNotPositive, -4},
         RejectionCase{"CountNotMultipleOfFour", TrackObjectFile().Word(16).Word(6).Fill(40),
                       FbCountError::CountNotWholeRecords, 6},
         // One word is not even one record, though it is a positive count.
         RejectionCase{"CountOfOne", TrackObjectFile().Word(16).Word(1).Fill(40),
                       FbCountError::CountNotWholeRecords, 1},
         // Too large is said before past the end, which 12000 words also are here.
         RejectionCase{"CountAboveLargest", TrackObjectFile().Word(16).Word(12000).Fill(64),
                       FbCountError::CountTooLarge, 12000},
         RejectionCase{"AreaPastEnd", TrackObjectFile().Word(16).Word(8).Words(kRecord),
                       FbCountError::AreaPastEnd, 8},
         RejectionCase{"NearestTheEndIsNamed",
                       TrackObjectFile().Word(16).Word(0).Fill(8).Word(16).Word(12000).Fill(8),
                       FbCountError::CountTooLarge, 12000},
         RejectionCase{"NearestTheEndIsNamedAcrossChunks",
                       TrackObjectFile().Word(16).Word(0).Fill(40).Word(16).Word(12000).Fill(60),
                       FbCountError::CountTooLarge, 12000},
         RejectionCase{"LastWordBeforeOthers", TrackObjectFile().Word(16).Word(6).Fill(8).Word(16),
                       FbCountError::CountMissing}})),
    CaseAndShapeName<RejectionCase>);

TEST(ReadFbBlock, MissingFileAndFolderCannotBeOpened) {
  const TempDir dir;
  for (const auto& path : {dir.Path() / "missing.3do", dir.Path()}) {
    const auto result = ReadFbBlock(SystemFileAccess(), path);
    ASSERT_FALSE(result.ok()) << path;
    EXPECT_EQ(result.failure().kind, FailureKind::CannotOpen) << path;
  }
}

// Remembers every report of a scan, and stops it after `stopAfter` of them.
class RecordingProgress final : public ScanProgress {
 public:
  explicit RecordingProgress(std::size_t stopAfter) : stopAfter_(stopAfter) {}
  bool Advance(std::uint64_t scanned, std::uint64_t total) override {
    reports.emplace_back(scanned, total);
    return reports.size() < stopAfter_;
  }
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;

 private:
  std::size_t stopAfter_;
};

// A block near the start, then 64 words of filler, 284 bytes: with chunks of 16 words, the scan
// reads the last chunk, then goes down by windows of a chunk each, the first down to the
// multiple of a chunk's 64 bytes below it, [192, 220), then [128, 192) and [64, 128), then the
// 64 bytes left, and reports before each window.
TEST(ReadFbBlock, ReportsProgressBetweenChunksAndStopsWhenTold) {
  const TempDir dir;
  const auto image = TrackObjectFile().FbBlock(kRecord).Fill(64 * 4, 0);
  const auto path = dir.Write("track.3do", image.bytes);
  const std::uint64_t size = image.bytes.size();

  RecordingProgress watching(100);
  const auto found = ReadFbBlock(SystemFileAccess(), path, &watching, {.chunkWords = 16});
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value().place.FbDataPos, 12U);
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected{
      {64, size}, {92, size}, {156, size}, {220, size}};
  EXPECT_EQ(watching.reports, expected);

  RecordingProgress stopping(2);
  const auto stopped = ReadFbBlock(SystemFileAccess(), path, &stopping, {.chunkWords = 16});
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.failure().kind, FailureKind::Cancelled);
  EXPECT_EQ(stopping.reports.size(), 2U);
}

// The write scans as the read does, with the same reports, and a stop writes nothing.
TEST(WriteFbBlock, ReportsProgressAsTheReadDoesAndWritesNothingWhenStopped) {
  const TempDir dir;
  const auto image = TrackObjectFile().FbBlock(kRecord).Fill(64 * 4, 0);
  const auto path = dir.Write("track.3do", image.bytes);
  RecordingProgress reading(100);
  const auto read = ReadFbBlock(SystemFileAccess(), path, &reading, {.chunkWords = 16});
  ASSERT_TRUE(read.ok());
  const std::vector<std::int32_t> words{1, 2, 3, 4};

  RecordingProgress stopping(2);
  const auto stopped = WriteFbBlock(SystemFileAccess(), path, read.value(), words, &stopping,
                                    FbWriteMode::Write, {.chunkWords = 16});
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.failure().kind, FailureKind::Cancelled);
  EXPECT_EQ(stopping.reports.size(), 2U);
  EXPECT_EQ(ReadBytes(path), image.bytes);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.3do"});

  RecordingProgress writing(100);
  ASSERT_TRUE(WriteFbBlock(SystemFileAccess(), path, read.value(), words, &writing,
                           FbWriteMode::Write, {.chunkWords = 16})
                  .ok());
  EXPECT_EQ(writing.reports, reading.reports);
  EXPECT_EQ(ReadFbBlock(SystemFileAccess(), path).value().words, words);
}

// A file held in memory that remembers the reads made of it.
class RecordingFile final : public OpenFile {
 public:
  struct Call {
    std::uint64_t begin, end;
    bool operator==(const Call&) const = default;
  };

  explicit RecordingFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  IoResult<std::uint64_t> Size() override { return std::uint64_t{bytes_.size()}; }
  IoResult<FileIdentity> Identity() override { return FileIdentity{}; }
  IoStatus Lock(FileLock) override { return Done{}; }
  IoResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    const auto done =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), bytes_.size() - offset));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), done, bytes.begin());
    calls.push_back({offset, offset + done});
    return done;
  }
  IoResult<std::size_t> WriteAt(std::uint64_t, std::span<const std::uint8_t>) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  IoResult<std::size_t> Write(std::span<const std::uint8_t>) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  IoResult<FilePermissions> Permissions() override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  IoStatus SetPermissions(const FilePermissions&) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  IoStatus Flush() override { return Done{}; }
  IoStatus Close() override { return Done{}; }

  std::vector<Call> calls;

 private:
  std::vector<std::uint8_t> bytes_;
};

void PrintTo(const RecordingFile::Call& call, std::ostream* out) {
  *out << "[" << call.begin << ", " << call.end << ")";
}

// Chunks of 16 words after a first read of 4, in a file of 6428 bytes whose block lies at its
// start: below the first read, the scan goes down by windows of a third of all that was read
// above them, at least a chunk, each down to a multiple of a chunk's 64 bytes, the last down to
// the start; it reads each window forward, a chunk at a time, each read taking the word above
// its chunk too.
TEST(FindFbBlock, GoesDownByWindowsOfAThirdOfWhatWasReadEachReadForward) {
  const auto image = TrackObjectFile().FbBlock(kRecord).Fill(100 * 64, 0);
  ASSERT_EQ(image.bytes.size(), 6428U);
  RecordingFile file(image.bytes);
  const auto scan =
      FindFbBlock(file, image.bytes.size(), nullptr, {.chunkWords = 16, .firstReadWords = 4});
  ASSERT_TRUE(scan.ok());
  const FbScan& found = scan.value();
  ASSERT_TRUE(found.place);
  EXPECT_EQ(found.place->FbDataPos, 12U);
  EXPECT_EQ(found.words, kRecord) << "the record area is taken from the chunk that holds it";

  // A chunk a window while a third of what was read above is less than two chunks: above
  // [5888, 6016) lie 412 bytes, whose third, 137, holds two whole chunks.
  const std::uint64_t bottoms[] = {6400, 6336, 6272, 6208, 6144, 6080, 6016, 5888, 5760,
                                   5568, 5312, 4992, 4544, 3968, 3200, 2176, 768,  0};
  std::vector<RecordingFile::Call> expected{{6412, 6428}};
  std::uint64_t top = 6412;
  for (const std::uint64_t bottom : bottoms) {
    for (std::uint64_t at = bottom; at < top; at += 64) {
      expected.push_back({at, std::min<std::uint64_t>(at + 64, top) + 4});
    }
    top = bottom;
  }
  EXPECT_EQ(file.calls, expected);
}

TEST(FindFbBlock, ReadsOnceWhenTheFirstReadHoldsTheBlock) {
  const auto image = TrackObjectFile().Fill(64).FbBlock(kRecord).Fill(64);
  RecordingFile file(image.bytes);
  const auto scan = FindFbBlock(file, image.bytes.size());
  ASSERT_TRUE(scan.ok());
  const FbScan& found = scan.value();
  ASSERT_TRUE(found.place);
  EXPECT_EQ(found.words, kRecord) << "the record area is taken from the first read";
  const std::vector<RecordingFile::Call> expected{{0, image.bytes.size()}};
  EXPECT_EQ(file.calls, expected);
}

// The reads of a scan as text: "[begin, end)" each.
std::string ReadsOf(const RecordingFile& file) {
  std::string text;
  for (const RecordingFile::Call& call : file.calls) {
    text += " [" + std::to_string(call.begin) + ", " + std::to_string(call.end) + ")";
  }
  return text;
}

// A chunk of no words is taken for one: the scan reads a word at a time, and the word above it
// for its count, as a plain scan going down reads. A time limit stops a scan that never ends.
TEST(FindFbBlock, ChunksOfOneWordOrNoneAreReadWordByWord) {
  const auto image = TrackObjectFile().FbBlock(kRecord);
  ASSERT_EQ(image.bytes.size(), 28U);
  for (const std::uint64_t chunkWords : {0, 1}) {
    const std::string scanned = testing::WithinSeconds(10, [&] {
      RecordingFile file(image.bytes);
      const auto scan = FindFbBlock(file, image.bytes.size(), nullptr, {.chunkWords = chunkWords});
      if (!scan.ok()) return scan.failure().message();
      const auto& place = scan.value().place;
      return (place ? "found at " + std::to_string(place->FbDataPos) : "not found") + ":" +
             ReadsOf(file);
    });
    EXPECT_EQ(scanned, "found at 12: [24, 28) [20, 28) [16, 24) [12, 20) [8, 16) [4, 12)")
        << "chunkWords " << chunkWords;
  }
}

constexpr std::size_t kSixtyFourKiB = 65536;

// With chunks of 1024 words, 4 KiB, and a first read of two words, the scan of a file of 64 KiB
// ends in windows of two and three chunks: the last is [0, 12288), whose chunks [0, 4096) and
// [4096, 8192) it looks through from the bottom up, a run of 256 words at a time, before
// [8192, 12288) from the top down. The program's chunks make windows of several chunks only in
// files of megabytes.
constexpr ScanTuning kChunksOf1024Words{.chunkWords = 1024, .firstReadWords = 2};

// The marker, the count of `words` and the words, as a block stores them.
std::vector<std::int32_t> BlockWords(const std::vector<std::int32_t>& words) {
  std::vector<std::int32_t> block{kFbMarker, static_cast<std::int32_t>(words.size())};
  block.insert(block.end(), words.begin(), words.end());
  return block;
}

// The byte of the file of 64 KiB at which word `word` of the chunk at [4096, 8192) lies.
constexpr std::size_t InSecondChunk(std::size_t word) { return 4096 + 4 * word; }

// What a scan found, in words: the block, whether its record area came with it and is the
// file's own, and the count after the nearest marker above it that starts none.
std::string FoundText(const FbScan& scan, const std::vector<std::uint8_t>& bytes) {
  std::string text = "no block";
  if (scan.place) {
    text = "block at " + std::to_string(scan.place->FbDataPos) + " of " +
           std::to_string(scan.place->FbWordCount) + " words";
    if (!scan.words.empty()) {
      const std::span<const std::uint8_t> area(
          bytes.data() + scan.place->FbDataPos,
          static_cast<std::size_t>(scan.place->FbWordCount) * kWordSize);
      text += scan.words == WordsOf(area) ? ", with its area" : ", with another area";
    }
  }
  return text + (scan.nearestRejected
                     ? "; nearest rejected count " + std::to_string(scan.nearestRejected->count)
                     : "; none rejected");
}

struct LowerChunkCase {
  const char* name;
  // Words put over the filler of the file of 64 KiB, at these bytes.
  std::vector<std::pair<std::size_t, std::vector<std::int32_t>>> placed;
  std::string found;
};

void PrintTo(const LowerChunkCase& c, std::ostream* out) { *out << c.name; }

class LowerChunkTest : public ::testing::TestWithParam<LowerChunkCase> {};

// In a chunk looked through from the bottom up, the scan finds what a plain scan from the top
// down finds: the highest usable block, and the nearest marker above it that starts none, with
// that marker's own count, wherever in its run of the compare it lies. A search that went back
// to a run it had looked at would never end: the time limit stops it.
TEST_P(LowerChunkTest, FindsWhatAScanFromTheTopDownFinds) {
  ByteImage image = TrackObjectFile().Fill(kSixtyFourKiB - 4);
  for (const auto& [at, words] : GetParam().placed) {
    for (std::size_t i = 0; i < words.size(); ++i) WriteWord(&image.bytes[at + 4 * i], words[i]);
  }
  const std::string found = testing::WithinSeconds(10, [&] {
    RecordingFile file(image.bytes);
    const auto scan = FindFbBlock(file, image.bytes.size(), nullptr, kChunksOf1024Words);
    return scan.ok() ? FoundText(scan.value(), image.bytes) : scan.failure().message();
  });
  EXPECT_EQ(found, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LowerChunkTest,
    ::testing::Values(
        LowerChunkCase{"ABlockAboveTheChunksFirstRun",
                       {{InSecondChunk(300), BlockWords(kRecord)}},
                       "block at 5304 of 4 words, with its area; none rejected"},
        LowerChunkCase{"ARejectedMarkerInsideAHigherRun",
                       {{InSecondChunk(20), {kFbMarker, -4}}, {InSecondChunk(300), {kFbMarker, 6}}},
                       "no block; nearest rejected count 6"},
        // The marker below the block is never met by a scan from the top down.
        LowerChunkCase{
            "ABlockAboveARejectedMarkerOfItsChunk",
            {{InSecondChunk(100), {kFbMarker, 0}}, {InSecondChunk(300), BlockWords(kRecord)}},
            "block at 5304 of 4 words, with its area; none rejected"},
        // The higher block's marker is the last word of its chunk, and its area lies above the
        // read of that chunk: the lower block's area, of as many words, is not given for it.
        LowerChunkCase{"TwoBlocksTheHigherOnesAreaPastItsRead",
                       {{80, BlockWords(Sequence(8, 3))}, {8188, BlockWords(Sequence(8, 5))}},
                       "block at 8196 of 8 words; none rejected"}),
    [](const auto& test) { return std::string(test.param.name); });

// The progress is told before each window and after each chunk of a window but its top one, so
// that it goes up a chunk at a time, never back and never past the total: with the block at the
// file's start, 8 bytes after the first read, then 4096, 8192 and so on up to 61440 of the
// 65536, where the bottom window's top chunk is all that is left.
TEST(FindFbBlock, ReportsProgressChunkByChunkInWindowsOfSeveralChunks) {
  const auto image = TrackObjectFile().FbBlock(kRecord).Fill(kSixtyFourKiB - 28);
  ASSERT_EQ(image.bytes.size(), kSixtyFourKiB);
  RecordingFile file(image.bytes);
  RecordingProgress watching(100);
  const auto scan = FindFbBlock(file, kSixtyFourKiB, &watching, kChunksOf1024Words);
  ASSERT_TRUE(scan.ok());
  ASSERT_TRUE(scan.value().place);
  EXPECT_EQ(scan.value().place->FbDataPos, 12U);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> expected{{8, kSixtyFourKiB}};
  for (std::uint64_t scanned = 4096; scanned <= kSixtyFourKiB - 4096; scanned += 4096) {
    expected.emplace_back(scanned, kSixtyFourKiB);
  }
  EXPECT_EQ(watching.reports, expected);
}

class WriteFbBlockTest : public ::testing::Test {
 protected:
  // 100 bytes: the marker at 40, a count of 8, the record area at 48 to 79.
  const std::vector<std::uint8_t> original_ =
      TrackObjectFile().Fill(36).FbBlock(Sequence(8, 7)).Fill(20).bytes;
  const TempDir dir_;
  const std::filesystem::path path_ = dir_.Write("track.3do", original_);

  FbBlock Read() const {
    const auto block = ReadFbBlock(SystemFileAccess(), path_);
    EXPECT_TRUE(block.ok());
    return block.value();
  }
};

TEST_F(WriteFbBlockTest, TouchesTheRecordAreaOnly) {
  const FbBlock block = Read();
  const std::vector<std::int32_t> words{1, -2, 3, -4, 5, -6, 7, 17};
  ASSERT_TRUE(WriteFbBlock(SystemFileAccess(), path_, block, words).ok());

  auto expected = original_;
  for (std::size_t i = 0; i < words.size(); ++i) WriteWord(&expected[48 + 4 * i], words[i]);
  EXPECT_EQ(ReadBytes(path_), expected);
}

TEST_F(WriteFbBlockTest, FileOfAnotherKindIsNotWritten) {
  const FbBlock block = Read();
  const auto trk = dir_.Write("track.trk", testing::TrackFile(19685).Fill(100).bytes);
  const auto result = WriteFbBlock(SystemFileAccess(), trk, block, block.words);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.failure().kind, FailureKind::NotTrackObjectFile);
  EXPECT_EQ(ReadBytes(trk), testing::TrackFile(19685).Fill(100).bytes);
}

TEST_F(WriteFbBlockTest, RefusesAFileThatNoLongerHoldsTheBlock) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"MarkerChanged",
       [&] {
         auto b = original_;
         b[40] = 17;
         return b;
       }()},
      {"CountChanged",
       [&] {
         auto b = original_;
         b[44] = 12;
         return b;
       }()},
      {"RecordWordChanged",
       [&] {
         auto b = original_;
         b[79] ^= 1;
         return b;
       }()},
      {"CutInsideTheArea", {original_.begin(), original_.begin() + 60}},
      {"CutBeforeTheMarker", {original_.begin(), original_.begin() + 30}},
      {"OtherTrackObjectFile", TrackObjectFile().FbBlock(Sequence(8, 7)).Fill(56).bytes},
      // Another program put a marker and a usable count nearer the end, so that the next read
      // would find its block: the block read is still there, word for word.
      {"AnotherProgramsBlockAfterIt", ByteImage{original_}.FbBlock(kRecord).bytes},
      {"AnotherProgramsMarkerInTheTail",
       [&] {
         auto b = original_;
         WriteWord(&b[80], 16);
         WriteWord(&b[84], 4);
         return ByteImage{b}.Fill(8).bytes;
       }()},
  };
  for (const auto& c : cases) {
    const FbBlock block = Read();
    testing::WriteBytes(path_, c.bytes);
    const auto result = WriteFbBlock(SystemFileAccess(), path_, block, std::vector(8, 0));
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.failure().kind, FailureKind::BlockChanged) << c.name;
    EXPECT_EQ(ReadBytes(path_), c.bytes) << c.name;
    testing::WriteBytes(path_, original_);
  }
}

// Words to write over the only block of a file, and whether the next read would still find
// that block: when it would not, the write is refused and names the word that the read would
// take for the marker (FalseFbMarker), or for the count after the count 16 of a block of four
// records (FalseFbCount), with the count of the block it would find. A word changed to 16 that
// starts no usable block is refused too (FalseFbMarker, with no count), for a reader that takes
// the first 16 from the end for the marker would take it, though the next read of ours would
// find the block in place.
struct PlantCase {
  const char* name;
  ByteImage image;
  std::vector<std::int32_t> words;
  std::optional<FailureKind> refusal;
  int record = 0;  // from 1
  int word = 0;    // in the record, in file order
  std::int32_t count = 0;
};

void PrintTo(const PlantCase& c, std::ostream* out) { *out << c.name; }

class PlantedBlockTest : public ::testing::TestWithParam<PlantCase> {};

TEST_P(PlantedBlockTest, WritesOnlyWhatTheNextReadFindsInPlace) {
  const PlantCase& param = GetParam();
  const TempDir dir;
  const auto path = dir.Write("track.3do", param.image.bytes);
  const auto read = ReadFbBlock(SystemFileAccess(), path);
  ASSERT_TRUE(read.ok());
  const FbBlockPlace place = read.value().place;
  ASSERT_EQ(param.words.size(), read.value().words.size());

  // The file as the write would leave it, and the block its next read would find.
  auto after = param.image.bytes;
  for (std::size_t i = 0; i < param.words.size(); ++i) {
    WriteWord(&after[place.FbDataPos + 4 * i], param.words[i]);
  }
  const auto afterPath = dir.Write("after.3do", after);
  const auto next = ReadFbBlock(SystemFileAccess(), afterPath);
  ASSERT_TRUE(next.ok());

  const auto result = WriteFbBlock(SystemFileAccess(), path, read.value(), param.words);
  if (!param.refusal) {
    ASSERT_TRUE(result.ok()) << static_cast<int>(result.failure().kind);
    EXPECT_EQ(ReadBytes(path), after);
    EXPECT_EQ(next.value().place.FbDataPos, place.FbDataPos);
    return;
  }
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.failure().kind, *param.refusal);
  EXPECT_EQ(result.failure().row, param.record);
  EXPECT_EQ(result.failure().column, param.word);
  EXPECT_EQ(result.failure().otherBlockCount, param.count);
  EXPECT_EQ(ReadBytes(path), param.image.bytes);
  if (param.count == 0) {
    EXPECT_EQ(next.value().place, place);
    return;
  }
  // The word named is where the other block starts.
  const std::uint64_t named = place.FbDataPos + 16 * (param.record - 1) + 4 * param.word;
  const std::uint64_t marker = *param.refusal == FailureKind::FalseFbMarker ? named : named - 4;
  EXPECT_EQ(next.value().place.FbDataPos, marker + 8);
  EXPECT_EQ(next.value().place.FbWordCount, param.count);
}

// 100 bytes: the block's record area at 48 to 79, then 20 bytes.
const ByteImage kHundredBytes = TrackObjectFile().Fill(36).FbBlock(Sequence(8, 7)).Fill(20);
// The same with the word 4 just after the record area.
const ByteImage kFourAfterTheArea =
    TrackObjectFile().Fill(36).FbBlock(Sequence(8, 7)).Word(4).Fill(16);
// A block of four records, whose count is 16, at 20 to 83 of 92 bytes.
const ByteImage kFourRecords = TrackObjectFile().Fill(8).FbBlock(Sequence(16, 19685)).Fill(8);

std::vector<std::int32_t> With(std::vector<std::int32_t> words,
                               std::initializer_list<std::pair<std::size_t, std::int32_t>> set) {
  for (const auto& [at, word] : set) words[at] = word;
  return words;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedBlockTest,
    ::testing::Values(
        PlantCase{"MarkerAndCountInTheArea",
                  kHundredBytes,
                  {1, 16, 4, 5, 6, 7, 8, 9},
                  FailureKind::FalseFbMarker,
                  1,
                  1,
                  4},
        PlantCase{"TheOneNearestTheEndIsNamed",
                  kHundredBytes,
                  {16, 4, 1, 2, 3, 4, 16, 4},
                  FailureKind::FalseFbMarker,
                  2,
                  2,
                  4},
        PlantCase{"CountFromTheWordAfterTheArea",
                  kFourAfterTheArea,
                  {1, 2, 3, 4, 5, 6, 7, 16},
                  FailureKind::FalseFbMarker,
                  2,
                  3,
                  4},
        PlantCase{"FourRecordsCountFromTheFirstWord", kFourRecords,
                  With(Sequence(16, 19685), {{0, 8}}), FailureKind::FalseFbCount, 1, 0, 8},
        PlantCase{"FourRecordsMarkerAfterTheirCount", kFourRecords,
                  With(Sequence(16, 19685), {{12, 16}, {13, 4}}), FailureKind::FalseFbMarker, 4, 0,
                  4},
        // Markers that start no usable block, which other readers may take for the marker.
        PlantCase{"CountPastTheEnd",
                  kHundredBytes,
                  {1, 2, 3, 4, 5, 6, 16, 8},
                  FailureKind::FalseFbMarker,
                  2,
                  2,
                  0},
        PlantCase{"CountNotWholeRecords",
                  kHundredBytes,
                  {16, 6, 3, 4, 5, 6, 7, 8},
                  FailureKind::FalseFbMarker,
                  1,
                  0,
                  0},
        PlantCase{"MarkerLastOfTheAreaBeforeABadCount",
                  kHundredBytes,
                  {1, 2, 3, 4, 5, 6, 7, 16},
                  FailureKind::FalseFbMarker,
                  2,
                  3,
                  0},
        PlantCase{"MarkerLastOfTheFile",
                  TrackObjectFile().Fill(8).FbBlock(Sequence(8, 7)),
                  {1, 2, 3, 4, 5, 6, 7, 16},
                  FailureKind::FalseFbMarker,
                  2,
                  3,
                  0},
        // A 16 that was there already is written back as it was.
        PlantCase{"MarkerKeptWhereItWas",
                  TrackObjectFile().Fill(36).FbBlock({1, 2, 3, 4, 5, 6, 16, 8}).Fill(20),
                  {9, 2, 3, 4, 5, 6, 16, 8}},
        PlantCase{"FourRecordsFirstWordTooLarge", kFourRecords,
                  With(Sequence(16, 19685), {{0, 8196}})}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(WriteFbBlockTest, MissingFileCannotBeOpened) {
  const FbBlock block = Read();
  const auto result =
      WriteFbBlock(SystemFileAccess(), dir_.Path() / "gone.3do", block, block.words);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.failure().kind, FailureKind::CannotOpen);
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"track.3do"});
}

}  // namespace
}  // namespace kerbwise
