/*
 * Drives a workspace through its round trip: it loads a track length, reads the FB block of a
 * track object file into a table of texts, edits cells and writes the block back. The tests build
 * small files in a temporary folder and mostly judge a write by the bytes on disk, not by what the
 * table shows. A write needs an earlier read, because the workspace keeps the stored words,
 * compares them with the file and falls back on them for cells left unedited. For a refusal the
 * tests check both the failure reported and that the file kept its bytes.
 */
#include "workspace/fb_workspace.h"

#include <gtest/gtest.h>

#include <tuple>

#include "support/byte_image.h"
#include "support/faulty_file_access.h"
#include "support/held_block.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/write_journal.h"
#include "workspace/failure_message.h"

namespace kerbwise {
namespace {

using testing::ReadBytes;
using testing::SampleRecordWords;
using testing::TempDir;
using testing::TrackFile;
using testing::TrackObjectFile;

class FbWorkspaceTest : public ::testing::Test {
 protected:
  // A track file holds 19685 units to the metre, so 1000 metres go in as 19685000. A failing
  // ASSERT leaves only this helper, and the calling test would go on with the old length. A second
  // call writes over the same track.trk.
  void LoadLength(std::int32_t metres) {
    const auto trk = dir_.Write("track.trk", TrackFile(metres * 19685).bytes);
    ASSERT_TRUE(workspace_.LoadTrackLength(trk).ok());
  }
  std::filesystem::path WriteObjectFile(const std::string& name,
                                        const std::vector<std::int32_t>& words) {
    // Puts the first record word at byte 24: 4 bytes open the file, then come 12 of filler and 8
    // of marker and count. Tests below address words as 24 + 4 * word, so a change to the filler
    // in front breaks them.
    return dir_.Write(name, TrackObjectFile().Fill(12).FbBlock(words).Fill(12).bytes);
  }
  std::string Cell(int row, int column) const { return workspace_.Table().Cell(row, column); }
  std::vector<std::string> Row(int row) const {
    std::vector<std::string> cells;
    for (int column = 0; column < kFbColumnCount; ++column) cells.push_back(Cell(row, column));
    return cells;
  }

  TempDir dir_;
  FbWorkspace workspace_;
};

TEST_F(FbWorkspaceTest, StartsWithZeroLengthAndTheHeaderRowAlone) {
  EXPECT_EQ(workspace_.TrackLengthMetres(), 0);
  // Row 0 is the header, so record k stands in row k and a block of n records gives n + 1 rows.
  EXPECT_EQ(workspace_.Table().RowCount(), 1);
  EXPECT_EQ(Cell(0, 5), "Back2");
  // No block is held yet.
  EXPECT_EQ(workspace_.WriteFb(WriteObjectFile("t.3do", SampleRecordWords(1))).failure().kind,
            FailureKind::NoFbBlock);
}

// A record is stored as Forward1, Forward2, Back1, Back2 but shown as Forward1, Back1, Forward2,
// Back2. Whoever turns a cell into a file offset must swap the middle two: column 3 is word 2 of
// the record and column 4 is word 1.
TEST_F(FbWorkspaceTest, ReadFillsTheTableInShownOrder) {
  LoadLength(1000);
  const auto path = WriteObjectFile("t.3do", SampleRecordWords(10));
  const auto count = workspace_.ReadFb(path);
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(count.value().recordCount, 10);
  EXPECT_EQ(workspace_.Table().RowCount(), 11);
  // The block at 24 with 40 words, which the workspace holds.
  EXPECT_EQ(ReadFbBlock(SystemFileAccess(), path).value().place, (FbBlockPlace{24, 40}));
  EXPECT_TRUE(testing::HoldsTheBlockOf(workspace_, path));
  // 1000 metres over 10 records: the starts go up by 100.
  EXPECT_EQ(Row(1), (std::vector<std::string>{"1", " 0", "10", "30", "20", "-41"}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"2", " 100", "11", "31", "21", "-42"}));
  EXPECT_EQ(Row(10), (std::vector<std::string>{"10", " 900", "19", "39", "29", "-50"}));
}

// The length over the record count is rounded once, and the starts are multiples of that rounded
// step: 5 over 2 is 2.5 and gives 2, while 7 over 2 is 3.5 and gives 4. One metre over 4 records
// gives a step of 0, so the last start is 0 too, although 3 * 0.25 would round to 1. A start that
// is not negative carries a blank where the minus sign would stand.
TEST_F(FbWorkspaceTest, StartsAreEvenlySpacedWithTheStepRoundedHalfToEven) {
  const struct {
    std::int32_t length;
    int records;
    std::vector<std::string> starts;
  } cases[] = {
      {5, 2, {" 0", " 2"}},
      {7, 2, {" 0", " 4"}},
      {0, 3, {" 0", " 0", " 0"}},
      {-10, 2, {" 0", "-5"}},
      {1, 4, {" 0", " 0", " 0", " 0"}},
  };
  for (const auto& c : cases) {
    LoadLength(c.length);
    ASSERT_TRUE(workspace_.ReadFb(WriteObjectFile("t.3do", SampleRecordWords(c.records))).ok());
    ASSERT_EQ(workspace_.Table().RowCount(), c.records + 1);
    for (int k = 0; k < c.records; ++k) EXPECT_EQ(Cell(k + 1, 1), c.starts[k]) << c.length;
  }
}

TEST_F(FbWorkspaceTest, FailedOperationsChangeNothing) {
  LoadLength(1000);
  const auto good = WriteObjectFile("good.3do", SampleRecordWords(2));
  ASSERT_TRUE(workspace_.ReadFb(good).ok());
  // Opens like a track object file but has no block in it, so it gets past the check on the kind
  // of file, which is what stops notObject.
  const auto bad = dir_.Write("bad.3do", TrackObjectFile().Fill(40).bytes);
  const auto notObject = dir_.Write("x.3do", TrackFile(5 * 19685).bytes);
  const auto notTrack = dir_.Write("x.trk", TrackObjectFile().FbBlock(SampleRecordWords(1)).bytes);

  EXPECT_EQ(workspace_.ReadFb(notObject).failure().kind, FailureKind::NotTrackObjectFile);
  EXPECT_EQ(workspace_.ReadFb(bad).failure().kind, FailureKind::NoFbBlock);
  EXPECT_EQ(workspace_.ReadFb(dir_.Path() / "none.3do").failure().kind, FailureKind::CannotOpen);
  EXPECT_EQ(workspace_.LoadTrackLength(notTrack).failure().kind, FailureKind::NotTrackFile);

  EXPECT_EQ(workspace_.TrackLengthMetres(), 1000);
  // Still the header and the two records of the good read. A read that emptied the table before it
  // knew of its success would show here.
  EXPECT_EQ(workspace_.Table().RowCount(), 3);
  EXPECT_EQ(Row(2), (std::vector<std::string>{"2", " 500", "11", "31", "21", "-42"}));
  EXPECT_TRUE(testing::HoldsTheBlockOf(workspace_, good));
}

// The window enables the write only after a read; the workspace refuses one before.
TEST_F(FbWorkspaceTest, AWriteBeforeAnyReadIsRefusedAndTouchesNoFile) {
  const auto path = WriteObjectFile("track.3do", SampleRecordWords(2));
  const auto bytes = ReadBytes(path);
  workspace_.Table().SetRowCount(2);  // an empty row of the window's grid, edited
  // A number that converts without trouble, so the refusal is owed to the missing read and not to
  // the text of the cell.
  workspace_.Table().SetCell(1, 2, "7");
  const auto written = workspace_.WriteFb(path);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.failure().kind, FailureKind::NoFbBlock);
  EXPECT_EQ(ReadBytes(path), bytes);
  // A journal or temporary file left in the folder would appear as a second name.
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"track.3do"});
}

TEST_F(FbWorkspaceTest, AnotherTrackLengthChangesNoCell) {
  LoadLength(1000);
  ASSERT_TRUE(workspace_.ReadFb(WriteObjectFile("t.3do", SampleRecordWords(2))).ok());
  LoadLength(10);
  EXPECT_EQ(workspace_.TrackLengthMetres(), 10);
  // Starts are worked out during the read: 1000 metres over 2 records gave 500, where the new
  // length would give 5. A changed length shows only after the next read.
  EXPECT_EQ(Cell(2, 1), " 500");
}

TEST_F(FbWorkspaceTest, WriteWithoutEditsLeavesTheFileByteIdentical) {
  const auto path = WriteObjectFile("t.3do", SampleRecordWords(3));
  const auto original = ReadBytes(path);
  ASSERT_TRUE(workspace_.ReadFb(path).ok());
  ASSERT_TRUE(workspace_.WriteFb(path).ok());
  EXPECT_EQ(ReadBytes(path), original);
  // The second write starts from what the first one left in the workspace, so this also shows that
  // a write without edits does not disturb the words held for comparison.
  ASSERT_TRUE(workspace_.WriteFb(path).ok());
  EXPECT_EQ(ReadBytes(path), original);
}

// A text is multiplied by 19685 and rounded half to even: 0.5 gives 9842.5 and is stored as 9842,
// 1.5 gives 29527.5 and is stored as 29528. Blanks are dropped even between digits, and &H and &o
// start hexadecimal and octal numbers.
TEST_F(FbWorkspaceTest, EditedCellsAreConvertedAndTheRestKeptAsStored) {
  const struct {
    const char* text;
    std::int32_t word;
  } cases[] = {
      {"12", 12 * 19685},
      {"-1", -19685},
      {"0.5", 9842},
      {"1.5", 29528},
      {"-0", 0},
      {"&o17", 15 * 19685},
      {" 1 2 ", 12 * 19685},
      {"&H10", 16 * 19685},
      {"1e2", 100 * 19685},
      {"3e1", 30 * 19685},
      {"10 ", 10 * 19685},
  };
  // The cell of Back1 of record 2 (row 2, column 3) is word 2 of the record: file word 6.
  for (const auto& c : cases) {
    const auto path = WriteObjectFile("t.3do", SampleRecordWords(2));
    auto expected = ReadBytes(path);
    ASSERT_TRUE(workspace_.ReadFb(path).ok());
    workspace_.Table().SetCell(2, 3, c.text);
    ASSERT_TRUE(workspace_.WriteFb(path).ok()) << c.text;
    // The one word allowed to differ, at byte 24 + 24 = 48. All other words must come back exactly
    // as stored, not converted again from their shortened texts.
    WriteWord(&expected[24 + 6 * 4], c.word);
    EXPECT_EQ(ReadBytes(path), expected) << c.text;
    // The table keeps the text as typed: &H10 is not turned into 16 by the write.
    EXPECT_EQ(Cell(2, 3), c.text);
  }
}

// Shown values are rounded down, so a cell does not tell the whole word: -1 shows as -1, 19684 as
// 0 and 78739 as 3. Converting those texts back would store -19685, 0 and 59055, which is why an
// unedited cell must go back as its stored word.
TEST_F(FbWorkspaceTest, AStoredMinusOneGoesBackAsMinusOne) {
  const auto path = WriteObjectFile("t.3do", {-1, -1, 19684, 4 * 19685 - 1});
  const auto original = ReadBytes(path);
  ASSERT_TRUE(workspace_.ReadFb(path).ok());
  EXPECT_EQ(Row(1), (std::vector<std::string>{"1", " 0", "-1", "0", "-1", "3"}));
  ASSERT_TRUE(workspace_.WriteFb(path).ok());
  EXPECT_EQ(ReadBytes(path), original);
}

TEST_F(FbWorkspaceTest, ATextEditedBackToWhatTheReadShowedKeepsTheStoredWord) {
  const auto path = WriteObjectFile("t.3do", SampleRecordWords(1));
  const auto original = ReadBytes(path);
  ASSERT_TRUE(workspace_.ReadFb(path).ok());
  workspace_.Table().SetCell(1, 2, "99");
  ASSERT_TRUE(workspace_.WriteFb(path).ok());
  // The text is compared with what the read showed, not with the 99 written in between. As they
  // match, the word from the read returns to the file.
  workspace_.Table().SetCell(1, 2, "10");
  ASSERT_TRUE(workspace_.WriteFb(path).ok());
  EXPECT_EQ(ReadBytes(path), original);
}

// The product must fit a signed 32-bit word: 109096 * 19685 is 2147554760, above the limit of
// 2147483647. &HFFFFFFFF counts as 4294967295; taken as -1 it would give -19685, which fits, and
// the write would not be refused.
TEST_F(FbWorkspaceTest, AValueOutOfRangeRefusesTheWholeWrite) {
  const struct {
    const char* text;
    int row, column;
  } cases[] = {
      {"109096", 1, 2},
      {"-1e10", 2, 5},
      {"1e999", 1, 4},
      {"&HFFFFFFFF", 2, 3},
  };
  for (const auto& c : cases) {
    const auto path = WriteObjectFile("t.3do", SampleRecordWords(2));
    const auto original = ReadBytes(path);
    ASSERT_TRUE(workspace_.ReadFb(path).ok());
    workspace_.Table().SetCell(1, 3, "77");  // an edit that would be fine on its own
    workspace_.Table().SetCell(c.row, c.column, c.text);
    const auto result = workspace_.WriteFb(path);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.failure().kind, FailureKind::ValueOutOfRange);
    EXPECT_EQ(result.failure().row, c.row);
    EXPECT_EQ(result.failure().column, c.column);
    EXPECT_EQ(result.failure().cellText, c.text);
    EXPECT_EQ(ReadBytes(path), original) << c.text;
  }
}

// A text the lenient reading cannot take whole is never written as the part it could read: the
// first such cell is named, the others are counted, and the file is left as it was. It is named
// before a value too large to store that stands ahead of it.
TEST_F(FbWorkspaceTest, AValueThatIsNotANumberAsAWholeRefusesTheWholeWrite) {
  const struct {
    const char* name;
    std::vector<std::tuple<int, int, const char*>> edits;  // row, column, text
    int row, column;                                       // the cell named
    const char* text;
    int others;
  } cases[] = {
      {"DecimalComma", {{2, 3, "1,5"}}, 2, 3, "1,5", 0},
      {"LettersAfter", {{1, 2, "12abc"}}, 1, 2, "12abc", 0},
      {"Letters", {{2, 4, "abc"}}, 2, 4, "abc", 0},
      {"Empty", {{1, 5, ""}}, 1, 5, "", 0},
      {"Blanks", {{1, 5, "  "}}, 1, 5, "  ", 0},
      {"HexWithoutDigits", {{2, 2, "&H"}}, 2, 2, "&H", 0},
      {"ExponentWithoutDigits", {{2, 2, "1e"}}, 2, 2, "1e", 0},
      {"FirstOfThree", {{2, 5, "x"}, {1, 3, "1,5"}, {2, 2, "7a"}}, 1, 3, "1,5", 2},
      {"AfterOneTooLarge", {{1, 2, "1e99"}, {2, 3, "2,5"}}, 2, 3, "2,5", 0},
  };
  for (const auto& c : cases) {
    const auto path = WriteObjectFile("t.3do", SampleRecordWords(2));
    const auto original = ReadBytes(path);
    ASSERT_TRUE(workspace_.ReadFb(path).ok()) << c.name;
    workspace_.Table().SetCell(2, 5, "77");  // an edit that would be fine on its own
    // The cell named follows the order of the table, row by row, not the order of the edits:
    // FirstOfThree edits row 2, column 5 first, yet row 1, column 3 is named. That case also
    // replaces the 77 set above.
    for (const auto& [row, column, text] : c.edits) workspace_.Table().SetCell(row, column, text);
    const auto result = workspace_.WriteFb(path);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.failure().kind, FailureKind::ValueNotANumber) << c.name;
    EXPECT_EQ(result.failure().row, c.row) << c.name;
    EXPECT_EQ(result.failure().column, c.column) << c.name;
    EXPECT_EQ(result.failure().cellText, c.text) << c.name;
    // Counts only further texts that are not numbers. In AfterOneTooLarge the 1e99 is a number,
    // though too large, so the count stays 0.
    EXPECT_EQ(result.failure().otherCellsNotNumbers, c.others) << c.name;
    EXPECT_EQ(ReadBytes(path), original) << c.name;
    EXPECT_FALSE(std::filesystem::exists(WriteJournalPath(path))) << c.name;
  }
}

// 0.0008 metres are stored as 16, the marker, and 0.0002 metres as 4, a count of one record.
TEST_F(FbWorkspaceTest, AValueThatWouldPlantAnotherBlockRefusesTheWholeWrite) {
  const struct {
    const char* name;
    int records;
    std::vector<std::pair<int, int>> cells;  // row and column of each edit, in turn
    std::vector<const char*> texts;
    FailureKind kind;
    int row, column;
  } cases[] = {
      // Forward1 and Forward2 are words 0 and 1 of a record.
      {"MarkerThenCount",
       2,
       {{2, 2}, {2, 4}},
       {"0.0008", "0.0002"},
       FailureKind::FalseFbMarker,
       2,
       2},
      // Back2 of record 1 is followed in the file by Forward1 of record 2.
      {"MarkerAtTheEndOfARecord",
       3,
       {{1, 5}, {2, 2}},
       {"0.0008", "0.0002"},
       FailureKind::FalseFbMarker,
       1,
       5},
      // Four records have the count 16, which Forward1 of record 1 follows.
      {"CountAfterTheCountOfFourRecords", 4, {{1, 2}}, {"0.0002"}, FailureKind::FalseFbCount, 1, 2},
  };
  for (const auto& c : cases) {
    const auto path = WriteObjectFile("t.3do", SampleRecordWords(c.records));
    const auto original = ReadBytes(path);
    ASSERT_TRUE(workspace_.ReadFb(path).ok());
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      workspace_.Table().SetCell(c.cells[i].first, c.cells[i].second, c.texts[i]);
    }
    const auto result = workspace_.WriteFb(path);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.failure().kind, c.kind) << c.name;
    EXPECT_EQ(result.failure().row, c.row) << c.name;
    EXPECT_EQ(result.failure().column, c.column) << c.name;
    EXPECT_EQ(result.failure().cellText, workspace_.Table().Cell(c.row, c.column)) << c.name;
    // The word count the planted block would claim: 0.0002 * 19685 is 3.937, stored as 4. In the
    // last case nobody types a marker; the real count of 16 passes for one.
    EXPECT_EQ(result.failure().otherBlockCount, 4) << c.name;
    EXPECT_EQ(ReadBytes(path), original) << c.name;

    // Once the value is changed, the same table is written.
    workspace_.Table().SetCell(c.row, c.column, "1");
    EXPECT_TRUE(workspace_.WriteFb(path).ok()) << c.name;
  }
}

TEST_F(FbWorkspaceTest, WriteGoesToTheBlockOfTheLastGoodRead) {
  const auto good = WriteObjectFile("good.3do", SampleRecordWords(2));
  ASSERT_TRUE(workspace_.ReadFb(good).ok());
  const auto fb = dir_.Write("t.fb", {'0', '1', '2'});
  const auto result = workspace_.WriteFb(fb);
  EXPECT_EQ(result.failure().kind, FailureKind::NotTrackObjectFile);
  EXPECT_EQ(ReadBytes(fb), (std::vector<std::uint8_t>{'0', '1', '2'}));

  // No new read comes before this edit: the refused write to t.fb must have left the held block
  // usable for good.3do.
  workspace_.Table().SetCell(1, 2, "5");
  ASSERT_TRUE(workspace_.WriteFb(good).ok());
  EXPECT_EQ(ReadWord(&ReadBytes(good)[24]), 5 * 19685);
}

TEST_F(FbWorkspaceTest, WriteRefusesAnotherTrackObjectFileWithTheSamePlace) {
  ASSERT_TRUE(workspace_.ReadFb(WriteObjectFile("a.3do", SampleRecordWords(2))).ok());
  auto otherWords = SampleRecordWords(2);
  // A difference of a single stored unit in one word is enough. Place and length are the same in
  // both files, so only comparing the words themselves can tell them apart.
  otherWords[0] += 1;
  const auto other = WriteObjectFile("b.3do", otherWords);
  const auto original = ReadBytes(other);
  EXPECT_EQ(workspace_.WriteFb(other).failure().kind, FailureKind::BlockChanged);
  EXPECT_EQ(ReadBytes(other), original);
}

TEST_F(FbWorkspaceTest, WritingTwiceComparesWithWhatWasWritten) {
  const auto path = WriteObjectFile("t.3do", SampleRecordWords(2));
  ASSERT_TRUE(workspace_.ReadFb(path).ok());
  workspace_.Table().SetCell(1, 2, "1");
  ASSERT_TRUE(workspace_.WriteFb(path).ok());
  // The file now holds the 1 from the first write. If the workspace still compared with the words
  // of the read, it would take its own change for a foreign one and refuse.
  workspace_.Table().SetCell(1, 2, "2");
  ASSERT_TRUE(workspace_.WriteFb(path).ok());
  EXPECT_EQ(ReadWord(&ReadBytes(path)[24]), 2 * 19685);
}

TEST_F(FbWorkspaceTest, TheHeaderRowNamesTheColumnsFromTheStartAndAfterEveryRead) {
  const std::vector<std::string> headers{"Rec#", "Start", "Forward1", "Back1", "Forward2", "Back2"};
  EXPECT_EQ(Row(0), headers);
  // Fewer rows than at the start, then more.
  for (const int records : {3, 1, 1001}) {
    ASSERT_TRUE(workspace_.ReadFb(WriteObjectFile("t.3do", SampleRecordWords(records))).ok());
    EXPECT_EQ(Row(0), headers) << records << " records";
  }
}

// The checks alone refuse what the write refuses, in the same words, and write nothing, put no
// journal and leave what the workspace stored: the write after them compares with the read.
TEST_F(FbWorkspaceTest, TheChecksAloneRefuseWhatTheWriteRefusesAndWriteNothing) {
  const struct {
    const char* name;
    std::vector<std::tuple<int, int, const char*>> edits;  // row, column, text
    int changedWordOnDisk = -1;  // a word of the record area changed after the read
    std::optional<FailureKind> kind;
  } cases[] = {
      {"Fine", {{1, 2, "5"}, {2, 5, "-6.5"}}, -1, std::nullopt},
      {"OutOfRange", {{1, 2, "5"}, {2, 3, "200000"}}, -1, FailureKind::ValueOutOfRange},
      {"NotANumber", {{1, 2, "5"}, {2, 3, "1,5"}}, -1, FailureKind::ValueNotANumber},
      // Forward1 and Forward2 are words 0 and 1 of a record: a marker and the count of one.
      {"PlantsABlock",
       {{1, 2, "5"}, {2, 2, "0.0008"}, {2, 4, "0.0002"}},
       -1,
       FailureKind::FalseFbMarker},
      {"FileChangedSinceTheRead", {{1, 2, "5"}}, 3, FailureKind::BlockChanged},
  };
  for (const auto& c : cases) {
    const auto path = WriteObjectFile("t.3do", SampleRecordWords(2));
    ASSERT_TRUE(workspace_.ReadFb(path).ok()) << c.name;
    for (const auto& [row, column, text] : c.edits) workspace_.Table().SetCell(row, column, text);
    if (c.changedWordOnDisk >= 0) {
      auto bytes = ReadBytes(path);
      // Flips the lowest bit at byte 36, in Back2 of record 1, which this case does not edit. The
      // comparison must therefore cover the whole block and not just the words about to change.
      bytes[24 + 4 * static_cast<std::size_t>(c.changedWordOnDisk)] ^= 1;
      dir_.Write("t.3do", bytes);
    }
    const auto before = ReadBytes(path);

    const auto checked = workspace_.WriteFb(path, nullptr, FbWriteMode::ChecksOnly);
    EXPECT_EQ(ReadBytes(path), before) << c.name;
    EXPECT_FALSE(std::filesystem::exists(WriteJournalPath(path))) << c.name;
    // Had the checks replaced the held words with the edited ones, this write would find the file
    // different from them and fail in the Fine case.
    const auto written = workspace_.WriteFb(path);
    ASSERT_EQ(checked.ok(), !c.kind.has_value()) << c.name;
    ASSERT_EQ(written.ok(), checked.ok()) << c.name;
    if (c.kind) {
      EXPECT_EQ(checked.failure().kind, *c.kind) << c.name;
      EXPECT_EQ(FailureMessage(checked.failure()), FailureMessage(written.failure())) << c.name;
      EXPECT_EQ(ReadBytes(path), before) << c.name;
    } else {
      EXPECT_EQ(ReadWord(&ReadBytes(path)[24]), 5 * 19685) << c.name;
    }
  }
}

// A read after a write that broke off knows the block again: a change by another program after
// it is reported as the change it is, not as the write that broke off.
TEST(FbWorkspaceAfterAFailedWrite, ANewReadForgetsTheWriteThatBrokeOff) {
  const TempDir dir;
  const auto path =
      dir.Write("t.3do", TrackObjectFile().Fill(12).FbBlock(SampleRecordWords(2)).Fill(12).bytes);
  testing::FaultyFileAccess files;
  FbWorkspace workspace(files);
  files.Arm({});
  ASSERT_TRUE(workspace.ReadFb(path).ok());
  workspace.Table().SetCell(1, kFirstValueColumn, "5");
  // The call that writes the record area, found by a whole write first.
  const auto before = ReadBytes(path);
  files.Arm({});
  ASSERT_TRUE(workspace.WriteFb(path).ok());
  int areaWrite = 0;
  // Faults are numbered by call from 1, hence i + 1. Writes to other paths are passed over, and
  // the last write to this file wins.
  for (int i = 0; i < static_cast<int>(files.Calls().size()); ++i) {
    if (files.Calls()[i] == testing::CallKind::Write && files.CallPaths()[i] == path) {
      areaWrite = i + 1;
    }
  }
  ASSERT_GT(areaWrite, 0);
  // Restores the bytes and reads again so that the failing write repeats the calls just counted.
  // From another starting state, areaWrite could point at a different call.
  dir.Write("t.3do", before);
  ASSERT_TRUE(workspace.ReadFb(path).ok());
  workspace.Table().SetCell(1, kFirstValueColumn, "5");

  files.Arm({areaWrite, testing::FaultEffect::Error, std::errc::io_error});
  const auto failed = workspace.WriteFb(path);
  ASSERT_FALSE(failed.ok());
  ASSERT_EQ(failed.failure().kind, FailureKind::CannotWrite);
  files.Arm({});
  ASSERT_TRUE(workspace.ReadFb(path).ok());
  auto changed = ReadBytes(path);
  // Stands for the other program: one bit of the first record word changes after the new read, so
  // the words on disk no longer match those held.
  changed[24] ^= 1;
  dir.Write("t.3do", changed);
  const auto written = workspace.WriteFb(path);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.failure().kind, FailureKind::BlockChanged);
}

}  // namespace
}  // namespace kerbwise
