// The journal beside a track object file during a write: its name, and what a read and a write
// do with a journal that does not fit the file, one that was cut short itself, and one that an
// earlier write left behind.
#include "trackfiles/write_journal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "common/crc32.h"
#include "support/byte_image.h"
#include "support/faulty_file_access.h"
#include "support/held_block.h"
#include "support/interrupted_write.h"
#include "support/platform.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "workspace/failure_message.h"
#include "workspace/fb_workspace.h"

namespace kerbwise {
namespace {

using testing::ByteImage;
using testing::CallKind;
using testing::CutShortWrite;
using testing::ReadBytes;
using testing::SampleRecordWords;
using testing::TempDir;
using testing::TrackObjectFile;
using testing::WriteBytes;

using Bytes = std::vector<std::uint8_t>;

const std::string kSuffix = ".kerbwise-journal";

std::u8string Repeated(std::u8string_view text, int times) {
  std::u8string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

struct NameCase {
  const char* name;
  std::u8string file;
  bool shortened;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class JournalNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(JournalNameTest, IsHiddenBesideTheFileAndFitsTheNameLimit) {
  const std::filesystem::path folder = std::filesystem::path(u8"folder") / u8"sub";
  const std::filesystem::path file(GetParam().file);
  const std::filesystem::path journal = WriteJournalPath(folder / file);
  EXPECT_EQ(journal.parent_path(), folder);
  EXPECT_LE(journal.filename().native().size(), 255u);
  // Compared as UTF-8 text, whatever the system's own form of names.
  const std::string fileText = PathText(file);
  const std::string name = PathText(journal.filename());
  ASSERT_TRUE(name.starts_with(".") && name.ends_with(kSuffix)) << name;
  const std::string middle = name.substr(1, name.size() - 1 - kSuffix.size());
  if (!GetParam().shortened) {
    EXPECT_EQ(middle, fileText);
    return;
  }
  // The start of the name, cut where a character begins, then "~" and eight hexadecimal digits.
  const std::size_t tag = middle.rfind('~');
  ASSERT_NE(tag, std::string::npos);
  const std::string kept = middle.substr(0, tag);
  EXPECT_FALSE(kept.empty());
  EXPECT_TRUE(fileText.starts_with(kept));
  EXPECT_NE(static_cast<unsigned char>(fileText[kept.size()]) & 0xC0U, 0x80U)
      << "cut in a character";
  const std::string digits = middle.substr(tag + 1);
  EXPECT_EQ(digits.size(), 8u);
  EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalNameTest,
    ::testing::Values(NameCase{"Short", u8"track.3do", false},
                      NameCase{"Accented", u8"Pista dell'Autódromo.3do", false},
                      // 1 + 237 + 17 units are exactly the 255 a name may have.
                      NameCase{"JustFits", Repeated(u8"a", 233) + u8".3do", false},
                      NameCase{"OneUnitTooLong", Repeated(u8"a", 234) + u8".3do", true},
                      NameCase{"AsLongAsANameCanBe", Repeated(u8"b", 251) + u8".3do", true},
                      NameCase{"TwoByteCharacters", Repeated(u8"é", 240) + u8".3do", true},
                      // Four bytes in UTF-8, a surrogate pair in UTF-16; the "a" puts the cut
                      // inside one in both.
                      NameCase{"FourByteCharacters", u8"a" + Repeated(u8"𝄞", 150) + u8".3do",
                               true}),
    [](const auto& test) { return test.param.name; });

// The eight digits of a name too long to keep whole are the CRC-32 of the whole name, as the
// system stores its units, in hexadecimal.
TEST(JournalName, TheTagOfALongNameIsTheCrcOfTheWholeName) {
  const std::filesystem::path file(Repeated(u8"d", 251) + u8".3do");
  const auto& units = file.native();
  const std::uint32_t crc = Crc32(std::span(reinterpret_cast<const std::uint8_t*>(units.data()),
                                            units.size() * sizeof(units[0])));
  char digits[16];
  std::snprintf(digits, sizeof digits, "~%08x", static_cast<unsigned>(crc));
  const std::string name = PathText(WriteJournalPath(file).filename());
  EXPECT_TRUE(name.ends_with(digits + kSuffix)) << name << " lacks " << digits;
}

TEST(JournalName, TwoLongNamesThatBeginAlikeGetJournalsOfTheirOwn) {
  const std::u8string start = Repeated(u8"c", 250);
  EXPECT_NE(WriteJournalPath(start + u8"1.3do"), WriteJournalPath(start + u8"2.3do"));
}

// Three records at byte 24 to 71 of an 84-byte file, and the values a write puts there.
const std::vector<std::int32_t> kOldWords = SampleRecordWords(3);
const Bytes kOld = TrackObjectFile().Fill(12).FbBlock(kOldWords).Fill(12).bytes;

std::vector<std::int32_t> NewWords() {
  auto words = kOldWords;
  for (auto& word : words) word += 1000 * 19685;
  return words;
}

// A journal with one field changed and its checksum made good again, as another version of the
// program might have written it.
void Reseal(const std::filesystem::path& journal, std::size_t at, const Bytes& field) {
  Bytes bytes = ReadBytes(journal);
  std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  const std::size_t checked = bytes.size() - 4;
  WriteWord(&bytes[checked], static_cast<std::int32_t>(Crc32(std::span(bytes).first(checked))));
  WriteBytes(journal, bytes);
}

struct Layout {
  std::filesystem::path file;
  std::filesystem::path journal;
};

Layout CutShortIn(const TempDir& dir, std::size_t keptBytes) {
  const auto file = dir.Write("track.3do", kOld);
  CutShortWrite(file, NewWords(), keptBytes);
  return {file, WriteJournalPath(file)};
}

TEST(JournalName, TheLongestFileNameHasAJournalThatCompletesItsWrite) {
  if (testing::LimitsWholePaths()) {
    GTEST_SKIP() << "a path this long passes the length Windows' file calls take without a prefix";
  }
  const TempDir dir;
  const auto file = dir.Write(std::string(251, 'x') + ".3do", kOld);
  CutShortWrite(file, NewWords(), 4);
  EXPECT_TRUE(std::filesystem::exists(WriteJournalPath(file)));
  EXPECT_EQ(dir.Names().size(), 2u);
  const auto read = FbWorkspace().ReadFb(file);
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read.value().completedInterruptedWrite);
  EXPECT_EQ(ReadBytes(file), TrackObjectFile().Fill(12).FbBlock(NewWords()).Fill(12).bytes);
  EXPECT_EQ(dir.Names().size(), 1u);
}

struct MismatchCase {
  const char* name;
  std::function<void(const Layout&)> change;
};

void PrintTo(const MismatchCase& c, std::ostream* out) { *out << c.name; }

class JournalMismatchTest : public ::testing::TestWithParam<MismatchCase> {};

// Reading a file whose journal does not fit it changes nothing, the journal included, and says
// so, naming both.
TEST_P(JournalMismatchTest, LeavesTheJournalAndTheFileAndSaysSo) {
  const TempDir dir;
  const Layout layout = CutShortIn(dir, 4);
  GetParam().change(layout);
  const Bytes file = ReadBytes(layout.file);
  const bool journalIsAFile = std::filesystem::is_regular_file(layout.journal);
  const Bytes journal = journalIsAFile ? ReadBytes(layout.journal) : Bytes{};

  FbWorkspace workspace;
  const auto read = workspace.ReadFb(layout.file);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.failure().kind, FailureKind::JournalMismatch);
  const std::string message = FailureMessage(read.failure());
  for (const std::string& phrase :
       {"\"" + PathText(layout.file) + "\"", std::string("\".track.3do.kerbwise-journal\""),
        std::string("does not fit the file as it is now"),
        std::string("neither the file nor the journal was changed"),
        std::string("delete the journal")}) {
    EXPECT_NE(message.find(phrase), std::string::npos) << message << "\nlacks: " << phrase;
  }
  EXPECT_EQ(ReadBytes(layout.file), file);
  EXPECT_EQ(std::filesystem::is_regular_file(layout.journal), journalIsAFile);
  if (journalIsAFile) {
    EXPECT_EQ(ReadBytes(layout.journal), journal);
  }
  EXPECT_EQ(workspace.Table().RowCount(), kFirstRecordRow);  // the header row alone, as before
  // No block is held.
  EXPECT_EQ(workspace.WriteFb(layout.file).failure().kind, FailureKind::NoFbBlock);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalMismatchTest,
    ::testing::Values(
        MismatchCase{"AnotherFileOfTheName",
                     [](const Layout& layout) {
                       WriteBytes(layout.file,
                                  TrackObjectFile().Fill(12).FbBlock(kOldWords).Fill(16).bytes);
                     }},
        MismatchCase{"TheBlockElsewhereInAFileOfTheSameSize",
                     [](const Layout& layout) {
                       WriteBytes(layout.file,
                                  TrackObjectFile().Fill(16).FbBlock(kOldWords).Fill(8).bytes);
                     }},
        MismatchCase{
            "AnotherCountAtTheSamePlace",
            [](const Layout& layout) {
              WriteBytes(
                  layout.file,
                  TrackObjectFile().Fill(12).Word(16).Word(8).Words(kOldWords).Fill(12).bytes);
            }},
        MismatchCase{"NoMarkerBeforeTheArea",
                     [](const Layout& layout) {
                       Bytes bytes = ReadBytes(layout.file);
                       WriteWord(&bytes[16], 17);
                       WriteBytes(layout.file, bytes);
                     }},
        MismatchCase{"AnotherVersion",
                     [](const Layout& layout) {
                       Reseal(layout.journal, 4, {2, 0, 0, 0});
                     }},
        MismatchCase{"AnotherMagic",
                     [](const Layout& layout) {
                       Reseal(layout.journal, 0, {'K', 'B', 'W', 'X'});
                     }},
        MismatchCase{"TooLargeToBeAJournal",
                     [](const Layout& layout) { WriteBytes(layout.journal, Bytes(70000, 1)); }},
        MismatchCase{"AFolderInItsPlace",
                     [](const Layout& layout) {
                       std::filesystem::remove(layout.journal);
                       std::filesystem::create_directory(layout.journal);
                     }}),
    [](const auto& test) { return test.param.name; });

struct BrokenCase {
  const char* name;
  std::function<void(Bytes&)> breakIt;
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class BrokenJournalTest : public ::testing::TestWithParam<BrokenCase> {};

// A journal whose checksum fails was cut short before the record area was touched: the read
// removes it and reads the block as it was.
TEST_P(BrokenJournalTest, IsRemovedAndTheFileReadAsItIs) {
  const TempDir dir;
  const Layout layout = CutShortIn(dir, 0);
  Bytes journal = ReadBytes(layout.journal);
  ASSERT_EQ(journal.size(), 28 + 2 * 48 + 4u);
  GetParam().breakIt(journal);
  WriteBytes(layout.journal, journal);

  FbWorkspace workspace;
  const auto read = workspace.ReadFb(layout.file);
  ASSERT_TRUE(read.ok());
  EXPECT_FALSE(read.value().completedInterruptedWrite);
  EXPECT_EQ(ReadBytes(layout.file), kOld);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.3do"});
  EXPECT_TRUE(testing::HoldsTheBlockOf(workspace, layout.file));
}

BrokenCase CutTo(const char* name, std::size_t size) {
  return {name, [size](Bytes& bytes) { bytes.resize(size); }};
}

BrokenCase Flipped(const char* name, std::size_t at) {
  return {name, [at](Bytes& bytes) { bytes[at] ^= 0x01; }};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenJournalTest,
    ::testing::Values(CutTo("Empty", 0), CutTo("PartOfTheMagic", 3),
                      CutTo("HeaderWithoutChecksum", 31), CutTo("HalfOfIt", 64),
                      CutTo("AllButTheLastByte", 127), Flipped("MagicFlipped", 0),
                      Flipped("FileSizeFlipped", 8), Flipped("CountFlipped", 24),
                      Flipped("OldAreaFlipped", 40), Flipped("NewAreaFlipped", 100),
                      Flipped("ChecksumFlipped", 127)),
    [](const auto& test) { return test.param.name; });

struct EarlierJournalCase {
  const char* name;
  std::size_t keptBytes;  // of the earlier write that was cut short
  std::function<void(const Layout&)> change;
  bool cleared;  // whether the new write may clear it
};

void PrintTo(const EarlierJournalCase& c, std::ostream* out) { *out << c.name; }

class EarlierJournalTest : public ::testing::TestWithParam<EarlierJournalCase> {};

// A write that finds an earlier journal beside the file clears it when the file no longer needs
// it; otherwise it writes nothing and says why.
TEST_P(EarlierJournalTest, IsClearedWhenTheFileNoLongerNeedsItOrStopsTheWrite) {
  const TempDir dir;
  const Layout layout = CutShortIn(dir, GetParam().keptBytes);
  if (GetParam().change) GetParam().change(layout);
  const Bytes file = ReadBytes(layout.file);
  const Bytes journal = ReadBytes(layout.journal);
  // The block as the file holds it now, read past the journal as a workspace that read it
  // before the earlier write would have it.
  const auto stored = ReadFbBlock(SystemFileAccess(), layout.file);
  ASSERT_TRUE(stored.ok());
  auto words = stored.value().words;
  words[0] = 7 * 19685;

  const auto written = WriteFbBlock(SystemFileAccess(), layout.file, stored.value(), words);
  if (GetParam().cleared) {
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(ReadFbBlock(SystemFileAccess(), layout.file).value().words, words);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.3do"});
    return;
  }
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.failure().kind, FailureKind::JournalInTheWay);
  const std::string message = FailureMessage(written.failure());
  EXPECT_NE(message.find("the write journal \".track.3do.kerbwise-journal\" of an earlier write"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("Nothing was written and the file was not changed"), std::string::npos);
  EXPECT_NE(message.find("Read the file again"), std::string::npos);
  EXPECT_EQ(ReadBytes(layout.file), file);
  EXPECT_EQ(ReadBytes(layout.journal), journal);
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlierJournalTest,
                         ::testing::Values(EarlierJournalCase{"NeverBegan", 0, {}, true},
                                           EarlierJournalCase{"Finished", 48, {}, true},
                                           EarlierJournalCase{"CutShortItself", 0,
                                                              [](const Layout& layout) {
                                                                auto bytes =
                                                                    ReadBytes(layout.journal);
                                                                bytes.resize(50);
                                                                WriteBytes(layout.journal, bytes);
                                                              },
                                                              true},
                                           EarlierJournalCase{"ItsWriteCutShort", 4, {}, false},
                                           EarlierJournalCase{
                                               "AnotherVersion", 0,
                                               [](const Layout& layout) {
                                                 Reseal(layout.journal, 4, {2, 0, 0, 0});
                                               },
                                               false}),
                         [](const auto& test) { return test.param.name; });

// A journal with a valid checksum, made from the journal's layout as a journal that no write of
// this program to this file made could be, beside a file that holds the journal's new first
// word and its old words after it, or `leftWords`: the mixture a write cut short leaves.
struct PlantedJournal {
  const char* name;
  Bytes before;  // the file as the journal says it was
  std::uint64_t dataPos;
  std::vector<std::int32_t> newWords;
  bool applied = false;       // the read completes the write
  std::size_t strayByte = 0;  // a byte of the area that is neither old nor new, 0 for none
  std::vector<std::int32_t> leftWords = {};  // the area as the file holds it, if not as above
};

void PrintTo(const PlantedJournal& c, std::ostream* out) { *out << c.name; }

std::vector<std::int32_t> WordsAt(const Bytes& bytes, std::size_t at, std::size_t count) {
  std::vector<std::int32_t> words(count);
  for (std::size_t i = 0; i < count; ++i) words[i] = ReadWord(&bytes[at + 4 * i]);
  return words;
}

// `bytes` with the words at `at` replaced by `words`.
Bytes Put(Bytes bytes, std::size_t at, const std::vector<std::int32_t>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) WriteWord(&bytes[at + 4 * i], words[i]);
  return bytes;
}

Bytes JournalOf(const PlantedJournal& c) {
  ByteImage journal = ByteImage{}.Text("KBWJ").Word(1);
  for (const std::uint64_t wide : {std::uint64_t{c.before.size()}, c.dataPos}) {
    journal.Word(static_cast<std::int32_t>(wide & 0xFFFFFFFFU))
        .Word(static_cast<std::int32_t>(wide >> 32U));
  }
  journal.Word(static_cast<std::int32_t>(c.newWords.size()))
      .Words(WordsAt(c.before, c.dataPos, c.newWords.size()))
      .Words(c.newWords);
  return journal.Word(static_cast<std::int32_t>(Crc32(journal.bytes))).bytes;
}

class PlantedJournalTest : public ::testing::TestWithParam<PlantedJournal> {};

TEST_P(PlantedJournalTest, IsAppliedOnlyWhereAWriteOfTheFilesBlockLeftIt) {
  const PlantedJournal& param = GetParam();
  const TempDir dir;
  Bytes left = param.leftWords.empty() ? Put(param.before, param.dataPos, {param.newWords[0]})
                                       : Put(param.before, param.dataPos, param.leftWords);
  if (param.strayByte != 0) {
    const Bytes meant = Put(param.before, param.dataPos, param.newWords);
    std::uint8_t& byte = left[param.strayByte];
    while (byte == param.before[param.strayByte] || byte == meant[param.strayByte]) ++byte;
  }
  const auto file = dir.Write("track.3do", left);
  const auto journalPath = WriteJournalPath(file);
  WriteBytes(journalPath, JournalOf(param));

  FbWorkspace workspace;
  const auto read = workspace.ReadFb(file);
  if (param.applied) {
    ASSERT_TRUE(read.ok()) << FailureMessage(read.failure());
    EXPECT_TRUE(read.value().completedInterruptedWrite);
    EXPECT_EQ(ReadBytes(file), Put(param.before, param.dataPos, param.newWords));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.3do"});
    EXPECT_EQ(ReadFbBlock(SystemFileAccess(), file).value().place.FbDataPos, param.dataPos);
    EXPECT_TRUE(testing::HoldsTheBlockOf(workspace, file));
    return;
  }
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.failure().kind, FailureKind::JournalMismatch);
  EXPECT_NE(FailureMessage(read.failure()).find("delete the journal"), std::string::npos);
  EXPECT_EQ(ReadBytes(file), left);
  EXPECT_EQ(ReadBytes(journalPath), JournalOf(param));
  // No block is held.
  EXPECT_EQ(workspace.WriteFb(file).failure().kind, FailureKind::NoFbBlock);
}

std::vector<std::int32_t> Plus(std::vector<std::int32_t> words, std::int32_t added) {
  for (auto& word : words) word += added;
  return words;
}

std::vector<std::int32_t> With(std::vector<std::int32_t> words, std::size_t at,
                               std::initializer_list<std::int32_t> set) {
  std::copy(set.begin(), set.end(), words.begin() + static_cast<std::ptrdiff_t>(at));
  return words;
}

const std::vector<std::int32_t> kFourWords{101, 102, 103, 104};
// Four words at 24 to 39, after a word 16 and a usable count 4 in a part of the file that is
// never interpreted; the block follows, its record area at 56.
const Bytes kPairBeforeTheBlock =
    TrackObjectFile().Fill(12).Word(16).Word(4).Words(kFourWords).Fill(8).FbBlock(kOldWords).bytes;
// The block's area at 24 to 71, then a word 16 with the count 6, which starts no block, and
// six words at 80.
const Bytes kRejectedPairAfterTheBlock =
    TrackObjectFile().Fill(12).FbBlock(kOldWords).Word(16).Word(6).Words({1, 2, 3, 4, 5, 6}).bytes;
// A word 16 and the count 8 at 8 and 12, four words, then the block's marker at 32, so that
// eight words from 16 on run over the marker and the count.
const Bytes kBlockInsideAnArea =
    TrackObjectFile().Fill(4).Word(16).Word(8).Words(kFourWords).FbBlock(kOldWords).bytes;
// A block of four records, whose count is 16, at 24 to 87.
const Bytes kFourRecords = TrackObjectFile().Fill(12).FbBlock(SampleRecordWords(4)).Fill(12).bytes;

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedJournalTest,
    ::testing::Values(
        PlantedJournal{"CutShortWriteOfTheBlock", kOld, 24, NewWords(), true},
        // The old words, then the new ones: the old 16 and the new 4 side by side would be
        // found as a block by a scan of the file as it is, but the write began on the old area
        // and ends with the new one, in both of which the block is where the journal says.
        PlantedJournal{"CutShortWithAMarkerAndACountOfTwoWrites",
                       TrackObjectFile().Fill(12).FbBlock({1, 2, 16, 6, 5, 6, 7, 8}).Fill(12).bytes,
                       24,
                       {11, 12, 13, 4, 15, 17, 18, 19},
                       true,
                       0,
                       {1, 2, 16, 4, 15, 17, 18, 19}},
        PlantedJournal{"AtAPairThatStartsNoBlock", kPairBeforeTheBlock, 24, {7, 8, 9, 10}},
        PlantedJournal{"AtTheRejectedPairJustAfterTheBlock",
                       kRejectedPairAfterTheBlock,
                       80,
                       {7, 8, 9, 10, 11, 12}},
        // Its count of six words is no count of a block, whatever the area holds.
        PlantedJournal{"AtTheRejectedPairWithItsOldWords",
                       kRejectedPairAfterTheBlock,
                       80,
                       {7, 8, 9, 10, 11, 12},
                       false,
                       0,
                       {1, 2, 3, 4, 5, 6}},
        PlantedJournal{"OverTheBlocksMarker", kBlockInsideAnArea, 16,
                       Plus(WordsAt(kBlockInsideAnArea, 16, 8), 1000)},
        PlantedJournal{"NewAreaPlantsAMarkerAndACount", kOld, 24, With(NewWords(), 4, {16, 4})},
        PlantedJournal{"NewAreaMakesTheCountOfFourRecordsAMarker", kFourRecords, 24,
                       With(Plus(SampleRecordWords(4), 19685), 0, {8})},
        PlantedJournal{"NotATrackObjectFile", Put(kOld, 0, {0x34444F34}), 24, NewWords()},  // 4OD4
        PlantedJournal{"AByteNeitherOldNorNew", kOld, 24, NewWords(), false, 70}),
    [](const auto& test) { return test.param.name; });

// Write 111, keep a copy of the file, write 222, then a write of 333 that a crash cuts short
// before the record area is touched; the copy is put back. The journal's write neither began
// nor finished on the file as it is now: the read refuses it rather than undo the copy, and
// once the journal is deleted, as the message says, the file reads as the copy.
TEST(WriteJournal, ACopyPutBackAfterAWriteCutShortIsNotOverwritten) {
  const TempDir dir;
  const auto file = dir.Write("track.3do", kOld);
  const auto all = [](int metres) {
    return std::vector<std::int32_t>(kOldWords.size(), metres * 19685);
  };
  ASSERT_TRUE(WriteFbBlock(SystemFileAccess(), file, ReadFbBlock(SystemFileAccess(), file).value(),
                           all(111))
                  .ok());
  const Bytes copy = ReadBytes(file);
  ASSERT_TRUE(WriteFbBlock(SystemFileAccess(), file, ReadFbBlock(SystemFileAccess(), file).value(),
                           all(222))
                  .ok());
  CutShortWrite(file, all(333), 0);
  const Bytes journal = ReadBytes(WriteJournalPath(file));
  WriteBytes(file, copy);

  FbWorkspace workspace;
  const auto read = workspace.ReadFb(file);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.failure().kind, FailureKind::JournalMismatch);
  const std::string message = FailureMessage(read.failure());
  EXPECT_NE(message.find("neither the file nor the journal was changed"), std::string::npos)
      << message;
  EXPECT_EQ(ReadBytes(file), copy);
  EXPECT_EQ(ReadBytes(WriteJournalPath(file)), journal);

  std::filesystem::remove(WriteJournalPath(file));
  ASSERT_TRUE(workspace.ReadFb(file).ok());
  EXPECT_EQ(ReadFbBlock(SystemFileAccess(), file).value().words, all(111));
  EXPECT_TRUE(testing::HoldsTheBlockOf(workspace, file));
}

struct CompletionFault {
  const char* name;
  CallKind kind;  // of a call on the track object file
  int nth;        // which of the calls of that kind, from 1
  FailureKind failure;
};

void PrintTo(const CompletionFault& c, std::ostream* out) { *out << c.name; }

class CompletionFaultTest : public ::testing::TestWithParam<CompletionFault> {};

// A read that would complete a write cut short, with one call on the track object file
// failing: the read fails with the system's error, the journal stays as it was, and the next
// read settles it.
TEST_P(CompletionFaultTest, FailsTheReadAndKeepsTheJournal) {
  const CompletionFault& param = GetParam();
  const TempDir dir;
  const Layout layout = CutShortIn(dir, 4);
  const Bytes left = ReadBytes(layout.file);
  const Bytes journal = ReadBytes(layout.journal);
  testing::FaultyFileAccess files;

  // A clean read of the same files first, to find the call.
  files.Arm({});
  ASSERT_TRUE(FbWorkspace(files).ReadFb(layout.file).ok());
  int call = 0;
  for (int seen = 0; call < static_cast<int>(files.Calls().size()) && seen < param.nth; ++call) {
    seen += files.Calls()[call] == param.kind && files.CallPaths()[call] == layout.file;
  }
  ASSERT_EQ(files.Calls()[call - 1], param.kind);
  WriteBytes(layout.file, left);
  WriteBytes(layout.journal, journal);

  files.Arm({call, testing::FaultEffect::Error, std::errc::io_error});
  const auto read = FbWorkspace(files).ReadFb(layout.file);
  ASSERT_EQ(files.Hit(), param.kind);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.failure().kind, param.failure);
  EXPECT_EQ(read.failure().systemError, std::errc::io_error);
  ASSERT_TRUE(std::filesystem::exists(layout.journal));
  EXPECT_EQ(ReadBytes(layout.journal), journal);

  // The write, or the read after a write whose flush failed, finds the new area and clears the
  // journal.
  ASSERT_TRUE(FbWorkspace().ReadFb(layout.file).ok());
  EXPECT_EQ(ReadBytes(layout.file), TrackObjectFile().Fill(12).FbBlock(NewWords()).Fill(12).bytes);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.3do"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionFaultTest,
    ::testing::Values(
        // The first read is of the magic.
        CompletionFault{"ReadOfTheBlock", CallKind::Read, 2, FailureKind::CannotRead},
        CompletionFault{"WriteOfTheArea", CallKind::Write, 1, FailureKind::CannotFinishWrite},
        CompletionFault{"FlushOfTheArea", CallKind::Flush, 1, FailureKind::CannotFinishWrite},
        // The first close lets go of the shared lock under which the journal was found.
        CompletionFault{"CloseAfterTheWrite", CallKind::Close, 2, FailureKind::CannotFinishWrite}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace kerbwise

namespace kerbwise {
namespace {

// A journal as the layout has it, of a write of `newWords` over `oldWords` at `dataPos` of a
// file of `fileSize` bytes.
Bytes JournalOf(std::uint64_t fileSize, std::uint64_t dataPos,
                const std::vector<std::int32_t>& oldWords,
                const std::vector<std::int32_t>& newWords) {
  ByteImage image;
  image.Text("KBWJ").Word(1);
  for (const std::uint64_t wide : {fileSize, dataPos}) {
    image.Word(static_cast<std::int32_t>(wide & 0xFFFFFFFFU))
        .Word(static_cast<std::int32_t>(wide >> 32U));
  }
  image.Word(static_cast<std::int32_t>(oldWords.size())).Words(oldWords).Words(newWords);
  return image.Word(static_cast<std::int32_t>(Crc32(image.bytes))).bytes;
}

// A journal whose new record area ends in the marker, with a usable count just after the area:
// the write it tells of would have made the next read find that other block, so it was not made
// by a write of ours, and the read leaves it and the file as they are.
TEST(SettleWriteJournal, ATornWriteThatWouldPlantABlockAfterItsAreaIsRefused) {
  const TempDir dir;
  const std::vector<std::int32_t> old = SampleRecordWords(2);
  std::vector<std::int32_t> planting = old;
  for (auto& word : planting) word += 1000 * 19685;
  planting.back() = 16;
  // The word 4 after the area, and the four words that a block of that count needs after it.
  const Bytes before = TrackObjectFile().Fill(8).FbBlock(old).Word(4).Fill(16).bytes;
  const std::uint64_t dataPos = 4 + 8 + 8;
  Bytes torn = before;
  WriteWord(&torn[dataPos], planting[0]);
  const auto path = dir.Write("track.3do", torn);
  const Bytes journal = JournalOf(before.size(), dataPos, old, planting);
  WriteBytes(WriteJournalPath(path), journal);

  FbWorkspace workspace;
  const auto read = workspace.ReadFb(path);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.failure().kind, FailureKind::JournalMismatch);
  EXPECT_EQ(ReadBytes(path), torn);
  EXPECT_EQ(ReadBytes(WriteJournalPath(path)), journal);
}

// A journal that could not be written whole is not made durable by a flush of its folder's
// names: the write goes on without its protection, and says so.
TEST(PutWriteJournal, AJournalThatFailsToBeWrittenIsNotFlushedIntoItsFolder) {
  const TempDir dir;
  const auto path = dir.Write("track.3do", kOld);
  const auto block = ReadFbBlock(SystemFileAccess(), path);
  ASSERT_TRUE(block.ok());
  testing::FaultyFileAccess files;
  files.Arm({});
  ASSERT_TRUE(WriteFbBlock(files, path, block.value(), NewWords()).ok());
  int journalWrite = 0;
  for (int i = 0; i < static_cast<int>(files.Calls().size()); ++i) {
    if (files.Calls()[i] == CallKind::Write && files.CallPaths()[i] == WriteJournalPath(path)) {
      journalWrite = i + 1;
      break;
    }
  }
  ASSERT_GT(journalWrite, 0);

  WriteBytes(path, kOld);
  files.Arm({journalWrite, testing::FaultEffect::Error, std::errc::no_space_on_device});
  const auto written = WriteFbBlock(files, path, block.value(), NewWords());
  ASSERT_TRUE(written.ok()) << FailureMessage(written.failure());
  EXPECT_EQ(written.value().noJournal, std::errc::no_space_on_device);
  EXPECT_EQ(std::count(files.Calls().begin(), files.Calls().end(), CallKind::FlushFolder), 0);
  EXPECT_EQ(ReadFbBlock(SystemFileAccess(), path).value().words, NewWords());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.3do"});
}

}  // namespace
}  // namespace kerbwise
