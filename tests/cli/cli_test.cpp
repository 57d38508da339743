// kerbwise-cli run as a user runs it: a child process in a folder of real files, its input and
// output through pipes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/platform_texts.h"
#include "cli/run_program.h"
#include "cli/values_file.h"
#include "support/byte_image.h"
#include "support/interrupted_write.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "trackfiles/file_unit.h"
#include "trackfiles/write_journal.h"
#include "workspace/companion_message.h"
#include "workspace/failure_message.h"

namespace kerbwise {
namespace {

using testing::ByteImage;
using testing::ErrorText;
using testing::kMissingFolder;
using testing::ProgramRun;
using testing::ReadBytes;
using testing::ReadText;
using testing::SampleRecordWords;
using testing::TempDir;
using testing::TrackFile;
using testing::TrackObjectFile;

// Three records with parts of a metre in every value, so that any value written anew changes
// its word, between bytes that no write may touch.
std::vector<std::uint8_t> ObjectFile(
    const std::vector<std::int32_t>& words = SampleRecordWords(3)) {
  // The filler stands before and after the block, so a comparison of the whole file also catches a
  // write that strays past the record area. The words are in file order, four to a record:
  // Forward1, Forward2, Back1, Back2. Word i of record r therefore has the index (r - 1) * 4 + i,
  // with i from 0.
  return TrackObjectFile().Fill(12).FbBlock(words).Fill(12).bytes;
}

// What `show` prints for ObjectFile(): whole metres, though the stored words hold parts of a metre
// as well. The columns put Back1 before Forward2, unlike the file, so the second value of a row is
// the third word of its record.
constexpr std::string_view kShownTsv =
    "Rec#\tForward1\tBack1\tForward2\tBack2\n"
    "1\t10\t30\t20\t-41\n"
    "2\t11\t31\t21\t-42\n"
    "3\t12\t32\t22\t-43\n";
// The starts belong to the 300 metres of t.trk: three records share them evenly, so record n
// starts at (n - 1) * 100. Another track length or number of records in the fixture needs other
// starts here.
constexpr std::string_view kShownCsvWithStart =
    "Rec#,Start,Forward1,Back1,Forward2,Back2\n"
    "1,0,10,30,20,-41\n"
    "2,100,11,31,21,-42\n"
    "3,200,12,32,22,-43\n";
constexpr std::string_view kFbText =
    "010.0 030.0 020.0 -041.0 \r\n"
    "011.0 031.0 021.0 -042.0 \r\n"
    "012.0 032.0 022.0 -043.0 \r\n";

// Each test runs the real program on files of its own and then judges it by its exit status, its
// two output streams and the bytes left in the folder. GoogleTest builds a new fixture object for
// each test and each parameter, so a test may change the files without harm to the next.
class CliTest : public ::testing::Test {
 protected:
  // These two files are the ones that nearly all the command lines below name. The expected
  // tables, starts and messages rest on their three records and 300 metres.
  void SetUp() override {
    dir_.Write("t.3do", ObjectFile());
    dir_.Write("t.trk", TrackFile(300 * kFileUnitsPerMetre).bytes);
  }

  // The child process gets the temporary folder as its own, so that arguments can be bare names
  // such as "t.3do" and messages can be compared with those names in them. The string `in` is what
  // the program reads where an argument is "-".
  ProgramRun Run(const std::vector<std::string>& arguments, const std::string& in = {}) const {
    return testing::RunProgram(KERBWISE_CLI_PROGRAM, arguments, dir_.Path().string(), in);
  }
  // The test process itself does not work in the temporary folder, so it needs the full path for a
  // file that the child knows by its bare name.
  std::filesystem::path At(const std::string& name) const { return dir_.Path() / name; }

  TempDir dir_;
};

// A command line and all that it must print on standard output.
struct OutputCase {
  std::vector<std::string> arguments;
  // A view, which owns nothing: it must point at a literal or one of the constants above. A view
  // of a temporary std::string would dangle by the time the test runs.
  std::string_view out;
};

// CliTest already brings in ::testing::Test, so the parameter comes from WithParamInterface alone.
// TestWithParam would add a second Test base.
class CommandOutput : public CliTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(CommandOutput, PrintsTheResultAndNothingElse) {
  // The comparison of the bytes at the end covers the `set --dry-run` cases too: they report a
  // change, yet must leave the file as a plain read does.
  const ProgramRun run = Run(GetParam().arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().out);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile()) << "a read changed the file";
}

// A dry run prints a line for each change: record, column, the value as shown and the new value as
// typed. The column comes back in the spelling of the header, so "back2" is listed as "Back2". In
// the JSON, the 12 words are three records of four, and the raw string begins right after its
// parenthesis because the output opens with the brace. KERBWISE_VERSION must be a string literal,
// since it is joined to its neighbours by the preprocessor's rules.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandOutput,
    ::testing::Values(
        OutputCase{{"length", "t.trk"}, "300\n"}, OutputCase{{"show", "t.3do"}, kShownTsv},
        OutputCase{{"show", "t.3do", "--format", "tsv"}, kShownTsv},
        // Options before and after the file names, and a file name after "--".
        OutputCase{{"show", "--format", "csv", "t.3do", "--track", "t.trk"}, kShownCsvWithStart},
        OutputCase{{"show", "--track=t.trk", "--format=csv", "--", "t.3do"}, kShownCsvWithStart},
        // A negative value is a value, not an option.
        OutputCase{{"set", "t.3do", "2", "back2", "-5", "--dry-run"}, "2\tBack2\t-42\t-5\n"},
        OutputCase{{"set", "t.3do", "--dry-run", "--", "1", "Forward1", "-3"},
                   "1\tForward1\t10\t-3\n"},
        OutputCase{{"show", "t.3do", "--format", "fb"}, kFbText},
        OutputCase{{"export", "t.3do", "-"}, kFbText},
        OutputCase{{"show", "t.3do", "--format", "json", "--track", "t.trk"},
                   R"({
  "file": "t.3do",
  "trackLength": 300,
  "blockPosition": 24,
  "wordCount": 12,
  "records": [
    {
      "record": 1,
      "start": 0,
      "Forward1": 10,
      "Back1": 30,
      "Forward2": 20,
      "Back2": -41
    },
    {
      "record": 2,
      "start": 100,
      "Forward1": 11,
      "Back1": 31,
      "Forward2": 21,
      "Back2": -42
    },
    {
      "record": 3,
      "start": 200,
      "Forward1": 12,
      "Back1": 32,
      "Forward2": 22,
      "Back2": -43
    }
  ]
}
)"},
        OutputCase{{"--version"}, "kerbwise-cli " KERBWISE_VERSION "\n"}));

// The number of the window's label, " 250 Meters" for 250 metres, without the label's blank.
struct LengthCase {
  // The length as the track file stores it, in file units. The longest case, 109000 metres, must
  // still fit 32 signed bits: the marker cases below store about 0.0008 metres as 16, which makes
  // some 20,000 units a metre and so brings this length near the top of the range.
  std::int32_t units;
  std::string_view out;
};

class Length : public CliTest, public ::testing::WithParamInterface<LengthCase> {};

// The file l.trk stands beside the fixture's t.trk, so a case chooses its own length without
// upsetting the one the fixture writes.
TEST_P(Length, PrintsTheNumberOfTheWindowsLabel) {
  dir_.Write("l.trk", TrackFile(GetParam().units).bytes);
  const ProgramRun run = Run({"length", "l.trk"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().out);
  EXPECT_EQ(run.err, "");
}

// Zero and a negative length are printed as numbers like any other, not refused.
INSTANTIATE_TEST_SUITE_P(Lengths, Length,
                         ::testing::Values(LengthCase{250 * kFileUnitsPerMetre, "250\n"},
                                           LengthCase{0, "0\n"},
                                           LengthCase{-7 * kFileUnitsPerMetre, "-7\n"},
                                           LengthCase{109000 * kFileUnitsPerMetre, "109000\n"}));

// A table written back as it was read keeps every word, parts of metres and all; a changed
// value changes its word alone.
struct WriteCase {
  // Becomes the end of the test's name through the lambda at the instantiation, so it must be
  // unique there and hold only letters, digits and underscores. The same goes for the other named
  // cases below.
  std::string name;
  std::vector<std::string> options;
  std::string table;
  // Counted in file order, not in the order of the table's columns: Back1 of record 2 is (2 - 1) *
  // 4 + 2 = 6. The -1 stands for a table that changes nothing.
  int changedWord = -1;  // the index in the record area of the word that changes, if any
  // Read only when changedWord is 0 or more.
  double metres = 0;     // its new value
};

class WriteTable : public CliTest, public ::testing::WithParamInterface<WriteCase> {};

// The expected file is built from the same sample words with at most one replaced. A word that the
// program rounded to the metres shown, instead of leaving it alone, would therefore fail the
// comparison.
TEST_P(WriteTable, ChangesExactlyTheWordsOfChangedValues) {
  std::vector<std::string> arguments{"write", "t.3do", "-"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  const ProgramRun run = Run(arguments, GetParam().table);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  std::vector<std::int32_t> words = SampleRecordWords(3);
  if (GetParam().changedWord >= 0) {
    // The result is dereferenced without a test, so a case must give metres that the file can
    // hold.
    words[static_cast<std::size_t>(GetParam().changedWord)] = *UnitsFromMetres(GetParam().metres);
  }
  EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile(words));
}

// Replaces the first occurrence only, so `from` must be long enough to hit the right cell: "31" is
// first met in Back1 of record 2, while "-43" occurs once. If `from` is not in the text, find
// returns npos and replace throws std::out_of_range, so a case that no longer matches its table
// cannot pass unnoticed. An empty `to` removes the text.
std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string result(text);
  result.replace(result.find(from), from.size(), to);
  return result;
}

// Puts a carriage return before each line feed. The text must hold none yet, or its lines would
// end in two.
std::string CrLf(std::string_view text) {
  std::string result;
  for (const char c : text) result += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return result;
}

// The first seven cases give each value in the text that `show` or the export has for it, so no
// word may change, with or without a header, record numbers, quotes or a last line end. In the FB
// text "011.0" is Forward1 of record 2, the word (2 - 1) * 4 + 0 = 4. In the last case "10.0" is
// not the "10" that the read showed, so word 0 loses its parts of a metre and becomes exactly 10.
INSTANTIATE_TEST_SUITE_P(
    Tables, WriteTable,
    ::testing::Values(
        WriteCase{"TsvAsShown", {}, std::string(kShownTsv)},
        WriteCase{"TsvWithoutHeader", {}, std::string(kShownTsv.substr(kShownTsv.find('\n') + 1))},
        WriteCase{"CsvWithStartsAndCrLf", {"--track", "t.trk"}, CrLf(kShownCsvWithStart)},
        WriteCase{"QuotedCsvCells", {}, "\"1\",10,30,20,-41\n2,11,31,21,-42\n3,12,32,22,\"-43\"\n"},
        WriteCase{"ValuesAlone", {}, "10\t30\t20\t-41\n11\t31\t21\t-42\n12\t32\t22\t-43"},
        WriteCase{"FbText", {}, std::string(kFbText)},
        WriteCase{"TrailingEmptyLines", {}, std::string(kShownTsv) + "\n \r\n\n"},
        // Back1 of record 2 is the third word of its record in the file.
        WriteCase{
            "TsvWithOneValueChanged", {}, Replaced(kShownTsv, "2\t11\t31", "2\t11\t31.5"), 6, 31.5},
        WriteCase{"FbTextWithOneValueChanged", {}, Replaced(kFbText, "011.0", "011.5"), 4, 11.5},
        // A value written anew, though the same whole metres, is stored as exactly that.
        WriteCase{"SameMetresOtherText", {}, Replaced(kShownTsv, "1\t10\t", "1\t10.0\t"), 0, 10}),
    [](const auto& test) { return test.param.name; });

// All three formats work on the same file in turn, so each write must leave it whole for the next
// round to begin from the same words. The write is not told the format and must find it from the
// text.
TEST_F(CliTest, ShowThroughAPipeIntoWriteLeavesTheFileAsItWas) {
  for (const std::string format : {"tsv", "csv", "fb"}) {
    const ProgramRun shown = Run({"show", "t.3do", "--format", format});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const ProgramRun written = Run({"write", "t.3do", "-"}, shown.out);
    EXPECT_EQ(written.status, 0) << format << ": " << written.err;
    EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile()) << format;
  }
}

TEST_F(CliTest, WriteReadsATableFile) {
  // Write takes bytes, so the braces build them from the range of characters, with the line ends
  // untouched.
  dir_.Write("values.tsv", {kShownTsv.begin(), kShownTsv.end()});
  std::string changed = Replaced(kShownTsv, "-43", "-44");
  dir_.Write("changed.tsv", {changed.begin(), changed.end()});
  // The unchanged table goes first and the file is compared before the second write, so that the
  // changed word can only come from changed.tsv.
  EXPECT_EQ(Run({"write", "t.3do", "values.tsv"}).status, 0);
  EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile());
  EXPECT_EQ(Run({"write", "t.3do", "changed.tsv"}).status, 0);
  std::vector<std::int32_t> words = SampleRecordWords(3);
  // Back2 of record 3 is the last word: (3 - 1) * 4 + 3 = 11.
  words[11] = *UnitsFromMetres(-44);
  EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile(words));
}

TEST_F(CliTest, DryRunPrintsTheChangesAndWritesNothing) {
  // Two changes in different records: the lines come in the order of the records, and cells that
  // were not changed are not listed. The old value is the whole metres shown, the new one the text
  // of the table, so 31.5 keeps its half.
  const ProgramRun run = Run({"write", "--dry-run", "t.3do", "-"},
                             Replaced(Replaced(kShownTsv, "2\t11\t31", "2\t11\t31.5"), "-43", "7"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "2\tBack1\t31\t31.5\n3\tBack2\t-43\t7\n");
  EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile());
}

// The sheet of the tables that LibreOffice Calc wrote (tests/cli/spreadsheets): the three
// records as shown, with Back1 of record 2 at 31.5 and Back2 of record 3 at -43.25.
std::vector<std::int32_t> SheetWords() {
  // Only two words differ from the sample: (2 - 1) * 4 + 2 = 6 and (3 - 1) * 4 + 3 = 11. The other
  // ten keep their parts of a metre, because a sheet holds for them just the text that `show`
  // printed.
  std::vector<std::int32_t> words = SampleRecordWords(3);
  words[6] = *UnitsFromMetres(31.5);
  words[11] = *UnitsFromMetres(-43.25);
  return words;
}

// Called while the parameters of the suites are built, before the first test runs. The bytes are
// passed on as they are, so that the line ends and separators the spreadsheet chose reach the
// program.
std::string SpreadsheetFile(const std::string& name) {
  const std::vector<std::uint8_t> bytes =
      ReadBytes(std::filesystem::path(KERBWISE_SPREADSHEETS) / name);
  return {bytes.begin(), bytes.end()};
}

// The sheet as other spreadsheets write it, by hand: Excel's "CSV UTF-8" opens with a
// byte-order mark and ends its lines with CRLF; a German Excel parts the cells with ";".
std::string SheetText(std::string_view separator, std::string_view point,
                      std::string_view lineEnd) {
  // Written with plain commas and points, then translated. The line end of the result is the
  // caller's choice, which lets one text serve CRLF, LF and a lone carriage return.
  std::string text =
      "Rec#,Forward1,Back1,Forward2,Back2\n1,10,30,20,-41\n2,11,31.5,21,-42\n"
      "3,12,32,22,-43.25\n";
  std::string result;
  // One pass over the source, character by character, keeps the two meanings of a comma apart.
  // With ";" and ",", the cell "31.5" becomes "31,5" and its neighbours are parted by ";".
  // Replacing in the whole text twice could turn the new decimal comma into a separator.
  for (const char c : text) {
    if (c == ',') {
      result += separator;
    } else if (c == '.') {
      result += point;
    } else if (c == '\n') {
      result += lineEnd;
    } else {
      result += c;
    }
  }
  return result;
}

// U+FEFF in UTF-8. It comes directly before "Rec#", so the program must pass over it to recognise
// the first cell of the header.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A sheet in one of the forms in which it may be saved, and the options needed to read it. The
// values are the same in each case, those of SheetWords().
struct SheetCase {
  std::string name;
  std::vector<std::string> options;
  std::string table;
};

class SpreadsheetTable : public CliTest, public ::testing::WithParamInterface<SheetCase> {};

// Whatever its form, tabs and JSON included, the table is saved as sheet.csv. The form must
// therefore be found from the text and the options, not from the file name's ending.
TEST_P(SpreadsheetTable, IsWrittenWithTheValuesMeant) {
  dir_.Write("sheet.csv", {GetParam().table.begin(), GetParam().table.end()});
  std::vector<std::string> arguments{"write", "t.3do", "sheet.csv"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  const ProgramRun run = Run(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile(SheetWords()));
}

// Where ";" parts the cells, a decimal comma is understood without an option, as in ExcelGerman.
// Between tabs or commas it needs --decimal-comma; the same two files without the option are
// refused in the TableForms cases below. The JSON case holds only the records, without the file
// name, length and counts that `show` prints, and these are not needed for a write.
INSTANTIATE_TEST_SUITE_P(
    Forms, SpreadsheetTable,
    ::testing::Values(
        SheetCase{"LibreOfficeEnglish", {}, SpreadsheetFile("calc-english.csv")},
        SheetCase{"LibreOfficeGerman", {}, SpreadsheetFile("calc-german.csv")},
        SheetCase{"LibreOfficeGermanWithCommas",
                  {"--decimal-comma"},
                  SpreadsheetFile("calc-german-commas.csv")},
        SheetCase{"LibreOfficeGermanWithTabs",
                  {"--decimal-comma"},
                  SpreadsheetFile("calc-german-tabs.tsv")},
        SheetCase{"ExcelCsvUtf8", {}, std::string(kByteOrderMark) + SheetText(",", ".", "\r\n")},
        SheetCase{"ExcelGerman", {}, SheetText(";", ",", "\r\n")},
        SheetCase{"CarriageReturnsAlone", {}, SheetText("\t", ".", "\r")},
        SheetCase{"NamedDelimiter", {"--delimiter", ";"}, SheetText(";", ",", "\n")},
        SheetCase{"QuotedCellsWithBlanksAround",
                  {},
                  "\"Rec#\",\"Forward1\",\"Back1\",\"Forward2\",\"Back2\"\n"
                  "\"1\", \"10\" ,30,20,-41\n2,11,\"31.5\",21,-42\n3,12,32,22,\"-43.25\"\n"},
        SheetCase{"Json",
                  {},
                  R"({"records": [
  {"record": 1, "Forward1": 10, "Back1": 30, "Forward2": 20, "Back2": -41},
  {"record": 2, "Forward1": 11, "Back1": 31.5, "Forward2": 21, "Back2": -42},
  {"record": 3, "Forward1": 12, "Back1": 32, "Forward2": 22, "Back2": -43.25}]}
)"}),
    [](const auto& test) { return test.param.name; });

// Each form `show` prints, and each form a spreadsheet of its options saves, comes back
// through `write` as it was: the file byte for byte, and `show` again letter for letter.
TEST_F(CliTest, EveryFormOfShowComesBackByteForByte) {
  // Each form needs at least two entries, because form[1], the format's name, labels a failure.
  // The forms with --delimiter share that label with the plain ones, so a failure under "csv" or
  // "tsv" may be in either of two rounds.
  const std::vector<std::vector<std::string>> forms{{"--format", "tsv"},
                                                    {"--format", "csv"},
                                                    {"--format", "csv", "--delimiter", ";"},
                                                    {"--format", "tsv", "--delimiter", ","},
                                                    {"--format", "json"},
                                                    {"--format", "fb"}};
  for (const std::vector<std::string>& form : forms) {
    std::vector<std::string> show{"show", "t.3do", "--track", "t.trk"};
    show.insert(show.end(), form.begin(), form.end());
    const ProgramRun shown = Run(show);
    ASSERT_EQ(shown.status, 0) << shown.err;
    // With --track the tables have a Start column, and a write accepts that only if it gets the
    // track file to check it against. The option is given for the FB text too, which has no such
    // column and is still accepted. No format or delimiter is named here: the write must find both
    // itself.
    const ProgramRun written = Run({"write", "t.3do", "-", "--track", "t.trk"}, shown.out);
    EXPECT_EQ(written.status, 0) << form[1] << ": " << written.err;
    EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile()) << form[1];
    // Run after the write, on the file it left.
    EXPECT_EQ(Run(show).out, shown.out) << form[1];
  }
}

// The whole metres that `show` prints have no decimal point, so that ";" between the cells is all
// a spreadsheet that writes decimal commas needs to open the table as its own.
TEST_F(CliTest, ShowPartsTheCellsByTheDelimiterNamed) {
  const ProgramRun shown = Run({"show", "t.3do", "--format", "csv", "--delimiter", ";"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out,
            "Rec#;Forward1;Back1;Forward2;Back2\n1;10;30;20;-41\n2;11;31;21;-42\n"
            "3;12;32;22;-43\n");
  // JSON has no cells to part, so the delimiter is refused as a wrong command line, with status 2
  // and nothing on standard output, rather than ignored.
  const ProgramRun json = Run({"show", "t.3do", "--format", "json", "--delimiter", ";"});
  EXPECT_EQ(json.status, 2);
  EXPECT_EQ(json.out, "");
  EXPECT_EQ(json.err, ErrorText("kerbwise-cli: " + FormOfSeparatedTablesMessage() + "\n"));
}

// A value of FB text keeps its stored word only when its text is the export's for it, or the
// read's own; any other text is a value as typed, which a dry run lists. Forward1 of record 1,
// stored at 10 metres and parts of one, is exported "010.0".
struct FbTextCase {
  std::string name;
  std::string text;
  // True if the text stands for the stored word, parts of a metre included, so that there is no
  // change to list.
  bool kept;
};

class FbTextValue : public CliTest, public ::testing::WithParamInterface<FbTextCase> {};

// The dry run makes the choice visible without a write: no output means that the stored word is
// kept, and a line means that the value would be written anew. The line ends with the text as
// typed, such as "010.00", not with a number formatted afresh.
TEST_P(FbTextValue, KeepsTheStoredWordOnlyForTheExportsText) {
  const ProgramRun run =
      Run({"write", "t.3do", "-", "--dry-run"}, Replaced(kFbText, "010.0", GetParam().text));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().kept ? "" : "1\tForward1\t10\t" + GetParam().text + "\n");
  EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile());
}

// The form of the table decides, not the number alone: "10.0" keeps the word here, where the
// export's form has one digit of tenths, but the same text in a TSV table is a new value, as in
// SameMetresOtherText above. "010.00" and "1.00e1" are ten metres too, yet count as typed, since
// the export never writes them so.
INSTANTIATE_TEST_SUITE_P(Texts, FbTextValue,
                         ::testing::Values(FbTextCase{"TheExportsOwn", "010.0", true},
                                           FbTextCase{"FewerLeadingZeros", "10.0", true},
                                           FbTextCase{"MoreLeadingZeros", "0010.0", true},
                                           // 10.04 as the export writes it, but not its text.
                                           FbTextCase{"AHundredthMore", "010.04", false},
                                           // The text the read showed, as in any table.
                                           FbTextCase{"TheReadsOwnText", "10", true},
                                           FbTextCase{"NoTenths", "11", false},
                                           FbTextCase{"TwoDigitsOfTenths", "010.00", false},
                                           FbTextCase{"ASign", "+010.0", false},
                                           FbTextCase{"AnExponent", "1.00e1", false}),
                         [](const auto& test) { return test.param.name; });

// A record number is read as the number it is, at any length, or refused as a wrong command line.
struct RecordCase {
  std::string name;
  std::string record;
  // 0 for a change that is listed, 1 for a good number that the file has no record for, and 2 for
  // text that is no record number at all.
  int status;
  std::string out;
};

class RecordNumber : public CliTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordNumber, IsReadAsTheNumberItIs) {
  // The message for status 2 quotes the text as typed, zeros and all. The one for status 1 names
  // the number read from it and is fixed here to record 4, so a case with that status must ask for
  // record 4.
  const RecordCase& c = GetParam();
  const ProgramRun run = Run({"set", "t.3do", c.record, "Back1", "5", "--dry-run"});
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out, c.out);
  if (c.status == 2) {
    EXPECT_EQ(run.err, ErrorText("kerbwise-cli: The record \"" + c.record +
                                 "\" is not a record number: records count from 1.\n"));
  }
  if (c.status == 1) {
    EXPECT_EQ(run.err,
              ErrorText("kerbwise-cli: The file \"t.3do\" holds 3 records, so it has no "
                        "record 4.\n\nNothing was written and the file was not changed.\n"));
  }
  EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile());
}

// The value decides and not the length: twenty characters that come to 3 are accepted, while
// twenty nines are refused, being past even 18446744073709551615, the largest number of 64 bits.
// Six zeros are refused like a single one, since records count from 1.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RecordNumber,
    ::testing::Values(RecordCase{"One", "1", 0, "1\tBack1\t30\t5\n"},
                      RecordCase{"FiveCharacters", "00002", 0, "2\tBack1\t31\t5\n"},
                      RecordCase{"SixCharacters", "000002", 0, "2\tBack1\t31\t5\n"},
                      RecordCase{"TwentyCharacters", "00000000000000000003", 0,
                                 "3\tBack1\t32\t5\n"},
                      RecordCase{"BeyondTheFiles", "000004", 1, ""},
                      RecordCase{"ZeroOfSixCharacters", "000000", 2, ""},
                      RecordCase{"PastAnyCountOfRecords", "99999999999999999999", 2, ""},
                      RecordCase{"NotDigits", "1.0", 2, ""}),
    [](const auto& test) { return test.param.name; });

// Arguments reach the program as they were given, blanks, quotes and backslashes and all (on
// Windows they go through one command line, quoted by its rules).
TEST_F(CliTest, ArgumentsReachTheProgramAsGiven) {
  // A blank in the name would make two arguments of it if the name were passed on without quotes.
  dir_.Write("my track.3do", ObjectFile());
  const ProgramRun shown = Run({"show", "my track.3do"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, kShownTsv);
  // None of these is a number, so the program quotes each in its refusal, and that shows exactly
  // what reached it. An empty argument that got lost would leave two arguments after the file and
  // bring another message. The backslashes before a quote and at the end matter on Windows, where
  // they decide whether the quote after them closes the argument.
  for (const std::string value : {"", "a \"b\" c", "\\\"x\\", "tab\there\\"}) {
    const ProgramRun run = Run({"set", "t.3do", "1", "Back1", value});
    EXPECT_EQ(run.status, 2) << value;
    EXPECT_EQ(run.err, ErrorText("kerbwise-cli: The value \"" + value +
                                 "\" for Back1 of record 1 is not a number.\n"))
        << value;
  }
}

// A file that cannot be opened for writing is refused by the dry run as by the write.
TEST_F(CliTest, DryRunRefusesAFileTheWriteCannotOpen) {
  // Takes the right to write from the owner, the group and all others, and leaves the right to
  // read, which the comparison at the end needs.
  std::filesystem::permissions(At("t.3do"),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  // A privileged user can open the file for writing in spite of its permissions, and then there is
  // nothing to refuse. The test finds out by trying: "r+b" asks for writing but neither creates
  // nor empties the file.
  if (std::FILE* file = std::fopen(At("t.3do").string().c_str(), "r+b")) {
    std::fclose(file);
    GTEST_SKIP() << "this user may write a read-only file";
  }
  const std::string table = Replaced(kShownTsv, "-43", "7");
  // The table holds a real change, so the write has a reason to open the file. The dry run is then
  // held to the write's own message and status instead of a fixed text, because the reason comes
  // from the system. It must not list the change either.
  const ProgramRun written = Run({"write", "t.3do", "-"}, table);
  const ProgramRun dry = Run({"write", "t.3do", "-", "--dry-run"}, table);
  EXPECT_EQ(written.status, 1);
  EXPECT_NE(written.err, "");
  EXPECT_EQ(dry.status, written.status);
  EXPECT_EQ(dry.err, written.err);
  EXPECT_EQ(dry.out, "");
  EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile());
}

struct SetCase {
  // Sets of RECORD COLUMN VALUE as typed after the file name, with a "--" before them if the case
  // needs one.
  std::vector<std::string> changes;
  // Empty if the file must stay as it was.
  std::vector<std::pair<int, double>> words;  // index in the record area, new metres
};

class SetValues : public CliTest, public ::testing::WithParamInterface<SetCase> {};

// Several changes in one command are one write: the file is compared once, after all of them, and
// words that no change named must keep their parts of a metre.
TEST_P(SetValues, ChangesExactlyTheNamedWords) {
  std::vector<std::string> arguments{"set", "t.3do"};
  arguments.insert(arguments.end(), GetParam().changes.begin(), GetParam().changes.end());
  const ProgramRun run = Run(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  std::vector<std::int32_t> words = SampleRecordWords(3);
  for (const auto& [index, metres] : GetParam().words) {
    words[static_cast<std::size_t>(index)] = *UnitsFromMetres(metres);
  }
  EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile(words));
}

// In the second case the changes come out of record order and their columns in any case of
// letters: forward2 of record 3 is word (3 - 1) * 4 + 1 = 9, and BACK1 of record 2 is (2 - 1) * 4
// + 2 = 6. A number may have a plus sign, a bare point at its end or an exponent, so "+3." is 3
// and "1.25e1" is 12.5.
INSTANTIATE_TEST_SUITE_P(Changes, SetValues,
                         ::testing::Values(SetCase{{"1", "Forward1", "12"}, {{0, 12}}},
                                           // File order: Forward1, Forward2, Back1, Back2.
                                           SetCase{{"3", "forward2", "-7.5", "2", "BACK1", "0"},
                                                   {{9, -7.5}, {6, 0}}},
                                           SetCase{{"2", "back2", "+3."}, {{7, 3}}},
                                           // After "--" a negative value is a value too.
                                           SetCase{{"--", "1", "Forward1", "-3"}, {{0, -3}}},
                                           // The text the read showed keeps the stored word.
                                           SetCase{{"1", "Forward1", "10"}, {}},
                                           SetCase{{"1", "Forward1", "1.25e1"}, {{0, 12.5}}}));

// A file named in any script is found and named as it is, on Windows too, where the program
// takes its arguments in UTF-16 rather than in the system's code page.
TEST_F(CliTest, AFileNamedInAnyScriptIsFoundAndNamedAsItIs) {
  // A path built from char8_t is taken as UTF-8 on every system, while Windows would read a plain
  // std::string in its code page. The test's own paths are therefore made from `name`, and the
  // arguments from `utf8`, which holds the same bytes.
  const std::u8string name = u8"Трасса №1";
  std::filesystem::copy_file(At("t.3do"), dir_.Path() / (name + u8".3do"));
  const std::string utf8(name.begin(), name.end());

  const ProgramRun shown = Run({"show", utf8 + ".3do"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, kShownTsv);
  const ProgramRun exported = Run({"export", utf8 + ".3do", utf8 + ".fb"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(ReadText(dir_.Path() / (name + u8".fb")), kFbText);
  const ProgramRun missing = Run({"show", utf8 + " 2.3do"});
  EXPECT_EQ(missing.status, 1);
  // Only the quoted name is looked for, since the rest of the message may differ between systems.
  EXPECT_NE(missing.err.find("\"" + utf8 + " 2.3do\""), std::string::npos) << missing.err;
}

TEST_F(CliTest, ExportSavesTheFbText) {
  // The file must hold the same text that `export t.3do -` prints, and the command itself must
  // print nothing.
  const ProgramRun run = Run({"export", "t.3do", "out.fb"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(ReadText(At("out.fb")), kFbText);
}

TEST_F(CliTest, AReadThatCompletesACutShortWriteSaysSo) {
  std::vector<std::int32_t> words = SampleRecordWords(3);
  // A whole number of metres, so that the completed word is shown as 50 and can be put into the
  // expected table by a plain replacement.
  words[0] = 50 * kFileUnitsPerMetre;
  testing::CutShortWrite(At("t.3do"), words, 2);  // half of the first word
  const ProgramRun run = Run({"show", "t.3do"});
  // The read succeeds, so the status is 0. The notice goes to standard error, which leaves
  // standard output a clean table for a pipe.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, Replaced(kShownTsv, "1\t10", "1\t50"));
  EXPECT_EQ(run.err, ErrorText("kerbwise-cli: " + CompletedWriteMessage("t.3do") + "\n"));
  // It is `show` that finished the write: the file now holds all the new words, not only the two
  // bytes that were there before. The journal must be gone, or the next read would find a write to
  // complete again.
  EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile(words));
  EXPECT_FALSE(std::filesystem::exists(WriteJournalPath(At("t.3do"))));
}

// A refusal: its exit status and its message on standard error, the file left as it was.
struct RefusalCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string in;
  // Most refusals come from a file or a table, with 1; a wrong command line ends with 2.
  int status = 1;
  std::string message;  // after "kerbwise-cli: ", {dir} for the folder; for CLI11's words, empty
};

// GoogleTest finds this function by the type of its argument, so it must stay in the namespace of
// RefusalCase. Without it, a failure would show the parameter as raw bytes instead of its name.
void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class Refusal : public CliTest, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  void SetUp() override {
    // This override hides the one of CliTest, so it must call it, or t.3do and t.trk would be
    // missing.
    CliTest::SetUp();
    // A track object file with filler alone, for the refusal of a file without an FB block.
    dir_.Write("noblock.3do", TrackObjectFile().Fill(40).bytes);
    // Forward2 of record 1 is 4 and Back1 and Back2 follow: a Forward1 stored as 16 would make
    // them a block of one record, nearer the end than the real one.
    dir_.Write("plant.3do", ObjectFile({0, 4, 0, 0}));
  }

  // The arguments are a parameter of their own so that DryRunRefusal can add its option, while the
  // input, status and message still come from the case. The checks of the folder are the same for
  // each case, whichever file it names: both object files unchanged, no export begun and no
  // journal left behind.
  void ExpectRefused(const std::vector<std::string>& arguments) const {
    const ProgramRun run = Run(arguments, GetParam().in);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.out, "");
    // The wording of CLI11's own errors is not fixed here, only what the program puts around it:
    // its name in front and the hint at the help behind.
    if (GetParam().message.empty()) {
      EXPECT_TRUE(run.err.starts_with("kerbwise-cli: ")) << run.err;
      EXPECT_TRUE(run.err.ends_with(ErrorText("\nRun 'kerbwise-cli --help' for the commands.\n")))
          << run.err;
    } else {
      std::string message = GetParam().message;
      if (const auto dir = message.find("{dir}"); dir != std::string::npos) {
        // The 5 is the length of "{dir}", and only the first one in a message is replaced.
        message.replace(dir, 5, dir_.Path().string());
      }
      EXPECT_EQ(run.err, ErrorText("kerbwise-cli: " + message + "\n"));
    }
    EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile());
    EXPECT_EQ(ReadBytes(At("plant.3do")), ObjectFile({0, 4, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists(At("out.fb")));
    EXPECT_FALSE(std::filesystem::exists(WriteJournalPath(At("t.3do"))));
  }
};

TEST_P(Refusal, SaysWhyWithItsStatusAndChangesNothing) { ExpectRefused(GetParam().arguments); }

// A dry run refuses what the write would refuse, in the same words and with the same status.
class DryRunRefusal : public Refusal {};

TEST_P(DryRunRefusal, RefusesAsTheWriteDoes) {
  std::vector<std::string> arguments = GetParam().arguments;
  // Added at the end, so it works only for cases without "--" in their arguments: after that,
  // --dry-run would no longer be an option, as OptionAfterTheEndOfOptions shows.
  arguments.emplace_back("--dry-run");
  ExpectRefused(arguments);
}

// A failure without a cell, for the expected messages. They are made by the same FailureMessage
// that the program's library offers, so these cases test which failure is reported and with what
// details, not its wording. An errc of zero means no system error and leaves the code empty.
Failure Failed(FailureKind kind, const std::string& path, std::errc error = {}) {
  return {.kind = kind,
          .path = path,
          .systemError = error == std::errc{} ? std::error_code{} : std::make_error_code(error)};
}

// The row is the record's number, not the line of a table, and the column counts from Rec# as 1:
// Forward1 is 2 and Back2 is 5. This holds for `set` as well, where no table is read. The last
// parameter is the word count of the block that a value would plant, 4 for one record, or 0 if
// there is none.
Failure FailedCell(FailureKind kind, const std::string& path, int row, int column,
                   const std::string& text, std::int32_t otherBlockCount = 0) {
  return {.kind = kind,
          .path = path,
          .row = row,
          .column = column,
          .cellText = text,
          .otherBlockCount = otherBlockCount};
}

std::string TableMessage(const std::string& table, const std::string& place,
                         const std::string& reason) {
  return "The values of the table " + table + " cannot be written, at " + place + ": " + reason +
         ".\n\nNothing was written and the file \"t.3do\" was not changed. Correct the table, "
         "then write again.";
}

// The 3 is the number of records that ObjectFile() has by default.
const std::string kNoTable = "the table is empty, but the file holds 3 records";

// The refusals of the write's checks and the table's, which a dry run makes too.
const std::vector<RefusalCase> kWriteRefusals{
    RefusalCase{"ValueOutOfRange",
                {"set", "t.3do", "2", "Back2", "200000"},
                "",
                1,
                FailureMessage(FailedCell(FailureKind::ValueOutOfRange, "t.3do", 2, 5, "200000"))},
    RefusalCase{
        "ValueOutOfRangeInATable",
        {"write", "t.3do", "-"},
        Replaced(kShownTsv, "-43", "-1000000"),
        1,
        FailureMessage(FailedCell(FailureKind::ValueOutOfRange, "t.3do", 3, 5, "-1000000"))},
    RefusalCase{
        "ValuePlantingABlock",
        {"set", "plant.3do", "1", "forward1", "0.0008128"},
        "",
        1,
        FailureMessage(FailedCell(FailureKind::FalseFbMarker, "plant.3do", 1, 2, "0.0008128", 4))},
    // Stored as 16 with no usable count after it: the scan here passes over it, others may not.
    RefusalCase{"ValueStoredAsTheMarker",
                {"set", "t.3do", "1", "Forward1", "0.0008"},
                "",
                1,
                FailureMessage(FailedCell(FailureKind::FalseFbMarker, "t.3do", 1, 2, "0.0008"))},
    RefusalCase{"CellNotANumber",
                {"write", "t.3do", "-"},
                Replaced(kShownTsv, "31", "3l"),
                1,
                TableMessage("on standard input", "line 3, column 3",
                             "the Back1 value \"3l\" is not a number")}};

// One list for two suites is what holds the write and the dry run to the same words. A case
// belongs in it only if the refusal comes before anything is written.
INSTANTIATE_TEST_SUITE_P(WriteChecks, Refusal, ::testing::ValuesIn(kWriteRefusals),
                         [](const auto& test) { return test.param.name; });
INSTANTIATE_TEST_SUITE_P(WriteChecks, DryRunRefusal, ::testing::ValuesIn(kWriteRefusals),
                         [](const auto& test) { return test.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Refusals, Refusal,
    ::testing::Values(
        RefusalCase{"NotATrackFile",
                    {"length", "t.3do"},
                    "",
                    1,
                    "t.3do: " + FailureMessage(Failed(FailureKind::NotTrackFile, "t.3do"))},
        RefusalCase{"NotATrackObjectFile",
                    {"show", "t.trk"},
                    "",
                    1,
                    "t.trk: " + FailureMessage(Failed(FailureKind::NotTrackObjectFile, "t.trk"))},
        RefusalCase{"NoSuchFile",
                    {"export", "none.3do", "out.fb"},
                    "",
                    1,
                    FailureMessage(Failed(FailureKind::CannotOpen, "none.3do",
                                          std::errc::no_such_file_or_directory))},
        RefusalCase{"NoSuchTrackFile",
                    {"show", "t.3do", "--track", "none.trk"},
                    "",
                    1,
                    FailureMessage(Failed(FailureKind::CannotOpen, "none.trk",
                                          std::errc::no_such_file_or_directory))},
        RefusalCase{"NoFbBlock",
                    {"show", "noblock.3do"},
                    "",
                    1,
                    FailureMessage(Failed(FailureKind::NoFbBlock, "noblock.3do"))},
        // A number with an exponent is one, here too large for the file.
        RefusalCase{"ExponentInATable",
                    {"write", "t.3do", "-"},
                    Replaced(kShownTsv, "-43", "1e9"),
                    1,
                    FailureMessage(FailedCell(FailureKind::ValueOutOfRange, "t.3do", 3, 5, "1e9"))},
        RefusalCase{"NoSuchFolderToExportTo",
                    {"export", "t.3do", "none/out.fb"},
                    "",
                    1,
                    FailureMessage(
                        {.kind = FailureKind::CannotExport,
                         .path = "none/out.fb",
                         .systemError = std::make_error_code(std::errc::no_such_file_or_directory),
                         .folder = kMissingFolder})},
        RefusalCase{"NoSuchTable",
                    {"write", "t.3do", "none.tsv"},
                    "",
                    1,
                    FailureMessage(Failed(FailureKind::CannotOpen, "none.tsv",
                                          std::errc::no_such_file_or_directory))},
        RefusalCase{"EmptyTable",
                    {"write", "t.3do", "-"},
                    "",
                    1,
                    TableMessage("on standard input", "line 1", kNoTable)},
        RefusalCase{"MissingRow",
                    {"write", "t.3do", "-"},
                    std::string(kShownTsv.substr(0, kShownTsv.rfind("3\t"))),
                    1,
                    TableMessage("on standard input", "line 4",
                                 "the table ends, but the file holds 3 records: the row of record "
                                 "3 is missing")},
        RefusalCase{
            "ExtraRow",
            {"write", "t.3do", "-"},
            std::string(kShownTsv) + "4\t1\t2\t3\t4\n",
            1,
            TableMessage("on standard input", "line 5",
                         "the file holds 3 records, so this row, for a record 4, is one too "
                         "many")},
        RefusalCase{"EmptyCell",
                    {"write", "t.3do", "-"},
                    Replaced(kFbText, "-042.0", ""),
                    1,
                    TableMessage("on standard input", "line 2",
                                 "the line holds 3 cells, but the table's first line holds 4")},
        RefusalCase{"WrongRecordNumber",
                    {"write", "t.3do", "-"},
                    Replaced(kShownTsv, "\n2\t", "\n7\t"),
                    1,
                    TableMessage("on standard input", "line 3, column 1",
                                 "the Rec# \"7\" is not the file's \"2\" for record 2")},
        RefusalCase{"WrongStart",
                    {"write", "t.3do", "-", "--track", "t.trk"},
                    Replaced(kShownCsvWithStart, "3,200", "3,250"),
                    1,
                    TableMessage("on standard input", "line 4, column 2",
                                 "the Start \"250\" is not the file's \"200\" for record 3")},
        RefusalCase{"StartWithoutTrack",
                    {"write", "t.3do", "-"},
                    std::string(kShownCsvWithStart),
                    1,
                    TableMessage("on standard input", "line 1",
                                 "the table has a Start column, which can be checked only against "
                                 "the track length: give the track file with --track")},
        RefusalCase{"NoRecordOfThatNumber",
                    {"set", "t.3do", "4", "Back1", "1"},
                    "",
                    1,
                    "The file \"t.3do\" holds 3 records, so it has no record 4.\n\nNothing was "
                    "written and the file was not changed."},
        RefusalCase{"SetWithoutAWholeChange",
                    {"set", "t.3do", "1", "Back1"},
                    "",
                    2,
                    "set takes RECORD COLUMN VALUE, once or more: 2 arguments after the file are "
                    "not whole sets of three."},
        RefusalCase{"SetOfAnUnknownColumn",
                    {"set", "t.3do", "1", "Start", "5"},
                    "",
                    2,
                    "The column \"Start\" is not one of Forward1, Back1, Forward2 and Back2."},
        RefusalCase{"SetOfANonNumber",
                    {"set", "t.3do", "1", "Back1", "5m"},
                    "",
                    2,
                    "The value \"5m\" for Back1 of record 1 is not a number."},
        RefusalCase{"SetOfRecordZero",
                    {"set", "t.3do", "0", "Back1", "5"},
                    "",
                    2,
                    "The record \"0\" is not a record number: records count from 1."},
        RefusalCase{"NoCommand", {}, "", 2, ""},
        RefusalCase{"UnknownCommand", {"frob", "t.3do"}, "", 2, ""},
        RefusalCase{"UnknownOption", {"show", "t.3do", "--colour"}, "", 2, ""},
        RefusalCase{"UnknownFormat", {"show", "t.3do", "--format", "xml"}, "", 2, ""},
        RefusalCase{"MissingFile", {"export", "t.3do"}, "", 2, ""},
        // "--" ends the options once: a second one, between the changes, is no change.
        RefusalCase{"EndOfOptionsBetweenChanges",
                    {"set", "t.3do", "1", "Back1", "5", "--", "2", "Back1", "-5"},
                    "",
                    2,
                    ""},
        RefusalCase{
            "OptionAfterTheEndOfOptions", {"write", "--", "t.3do", "-", "--dry-run"}, "", 2, ""}),
    [](const auto& test) { return test.param.name; });

// The refusals of tables whose form is not the one they were read by, and of JSON that is
// not the table.
const std::string kDecimalCommaAdvice =
    ": for decimal commas, save the sheet with \";\" between the cells, or add --decimal-comma";

INSTANTIATE_TEST_SUITE_P(
    TableForms, Refusal,
    ::testing::Values(
        RefusalCase{"DecimalCommaBetweenTabs",
                    {"write", "t.3do", "-"},
                    SpreadsheetFile("calc-german-tabs.tsv"),
                    1,
                    TableMessage("on standard input", "line 3, column 3",
                                 "the Back1 value \"31,5\" is not a number" + kDecimalCommaAdvice)},
        RefusalCase{"DecimalCommaQuotedBetweenCommas",
                    {"write", "t.3do", "-"},
                    SpreadsheetFile("calc-german-commas.csv"),
                    1,
                    TableMessage("on standard input", "line 3, column 3",
                                 "the Back1 value \"31,5\" is not a number" + kDecimalCommaAdvice)},
        RefusalCase{"DecimalCommaCuttingACell",
                    {"write", "t.3do", "-"},
                    SheetText(",", ",", "\n"),
                    1,
                    TableMessage("on standard input", "line 3",
                                 "the line holds 6 cells, but the table's first line holds 5" +
                                     kDecimalCommaAdvice)},
        // Between commas, the German sheet's first line is one cell.
        RefusalCase{"NamedDelimiterIsTheOneTaken",
                    {"write", "t.3do", "-", "--delimiter", ","},
                    SpreadsheetFile("calc-german.csv"),
                    1,
                    TableMessage("on standard input", "line 1",
                                 "the line holds 1 cell, but a line of the table holds the four "
                                 "values Forward1, Back1, Forward2 and Back2, after the record "
                                 "number or after the record number and the start")},
        RefusalCase{"LineEndInsideQuotes",
                    {"write", "t.3do", "-"},
                    Replaced(SheetText(",", ".", "\n"), "31.5", "\"31.5"),
                    1,
                    TableMessage("on standard input", "line 3",
                                 "a quoted cell is not closed before the line ends, and a cell of "
                                 "the table holds no line end")},
        RefusalCase{"DoubledQuotesAreOne",
                    {"write", "t.3do", "-"},
                    Replaced(SheetText(",", ".", "\n"), "31.5", "\"3\"\"1\""),
                    1,
                    TableMessage("on standard input", "line 3, column 3",
                                 "the Back1 value \"3\"1\" is not a number")},
        RefusalCase{"NotJson",
                    {"write", "t.3do", "-"},
                    "{\"records\": [\n  {\"record\": 1,]\n}",
                    1,
                    TableMessage("on standard input", "line 2, column 16",
                                 "the text opens as JSON, but is no JSON from there on")},
        RefusalCase{"JsonNumberPastAnyDouble",
                    {"write", "t.3do", "-"},
                    R"({"records": [{"record": 1, "Forward1": 1e999}]})",
                    1,
                    "The values of the table on standard input cannot be written: a number of the "
                    "JSON is out of range, far past any value of an FB block.\n\nNothing was "
                    "written and the file \"t.3do\" was not changed. Correct the table, then write "
                    "again."},
        RefusalCase{"JsonWithoutRecords",
                    {"write", "t.3do", "-"},
                    R"({"file": "t.3do", "wordCount": 12})",
                    1,
                    "The values of the table on standard input cannot be written: the JSON is "
                    "not an object whose \"records\" are the records, as show --format json "
                    "writes it.\n\nNothing was written and the file \"t.3do\" was not changed. "
                    "Correct the table, then write again."},
        RefusalCase{"JsonValueNotANumber",
                    {"write", "t.3do", "-"},
                    R"({"records": [{"record": 1, "Forward1": 10, "Back1": "30", "Forward2": 20,
                                     "Back2": -41}]})",
                    1,
                    "The values of the table on standard input cannot be written: record 1 has "
                    "no number for Back1.\n\nNothing was written and the file \"t.3do\" was not "
                    "changed. Correct the table, then write again."},
        RefusalCase{"JsonOfAnotherRecord",
                    {"write", "t.3do", "-"},
                    R"({"records": [{"record": 2, "Forward1": 10, "Back1": 30, "Forward2": 20,
                                     "Back2": -41}]})",
                    1,
                    "The values of the table on standard input cannot be written: the Rec# \"2\" "
                    "is not the file's \"1\" for record 1.\n\nNothing was written and the file "
                    "\"t.3do\" was not changed. Correct the table, then write again."}),
    [](const auto& test) { return test.param.name; });

// A table past the bound is refused there, one byte after it, naming the line it reached: the
// line after the table's own line ends and any blank lines up to there.
TEST_F(CliTest, ATablePastTheBoundIsRefusedWhereItPassesIt) {
  struct {
    char filler;
    std::size_t line;
  } const cases[]{{' ', 5}, {'\n', kValuesTableLimit + 1 - kShownTsv.size() + 4 + 1}};
  for (const auto& c : cases) {
    // The filler alone fills the limit, so the input passes it by the length of the table. The
    // refusal must come at the first byte too many and not at the end of the input, or the second
    // case would name a later line.
    const ProgramRun run = Run({"write", "t.3do", "-"},
                               std::string(kShownTsv) + std::string(kValuesTableLimit, c.filler));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, ErrorText("kerbwise-cli: " +
                                 TableMessage("on standard input", "line " + std::to_string(c.line),
                                              "the table passes 16 MiB, far more than any table "
                                              "of values for an FB block") +
                                 "\n"));
    EXPECT_EQ(ReadBytes(At("t.3do")), ObjectFile());
  }
}

struct HelpCase {
  std::vector<std::string> arguments;
  // What must follow "Usage: ", from its start; the rest of the line is not compared.
  std::string usage;
};

class Help : public CliTest, public ::testing::WithParamInterface<HelpCase> {};

// Help that was asked for is a result: it goes to standard output with status 0, unlike the hint
// after a wrong command line. The text is only searched for its usage line, so descriptions of
// options can change freely.
TEST_P(Help, PrintsTheUsageOfTheCommand) {
  const ProgramRun run = Run(GetParam().arguments);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Usage: " + GetParam().usage), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
}

// The case with "-h" puts it after a file name: the command must print its help and not the table.
// A command's help also has to come without the arguments that it otherwise requires, as for
// `export` and `write`.
INSTANTIATE_TEST_SUITE_P(
    Commands, Help,
    ::testing::Values(HelpCase{{"--help"}, "kerbwise-cli [OPTIONS] SUBCOMMAND"},
                      HelpCase{{"length", "--help"}, "kerbwise-cli length [OPTIONS] TRACK.trk"},
                      HelpCase{{"show", "t.3do", "-h"}, "kerbwise-cli show [OPTIONS] TRACK.3do..."},
                      HelpCase{{"export", "--help"}, "kerbwise-cli export [OPTIONS] FILES..."},
                      HelpCase{{"write", "--help"},
                               "kerbwise-cli write [OPTIONS] TRACK.3do VALUES"},
                      HelpCase{{"set", "--help"}, "kerbwise-cli set [OPTIONS] TRACK.3do"}));

}  // namespace
}  // namespace kerbwise
