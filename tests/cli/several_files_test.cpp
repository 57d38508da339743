// kerbwise-cli on several files at once, on two files compared, and on files read from
// standard input: a child process in a folder of real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/platform_texts.h"
#include "cli/run_program.h"
#include "support/byte_image.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "trackfiles/file_unit.h"
#include "workspace/failure_message.h"

namespace kerbwise {
namespace {

using testing::ByteImage;
using testing::ErrorText;
using testing::ProgramRun;
using testing::ReadBytes;
using testing::ReadText;
using testing::SampleRecordWords;
using testing::TrackFile;
using testing::TrackObjectFile;

// Wraps the words in an FB block with filler on both sides, so that the program has to find the
// block inside the file. Four words make one record.
std::vector<std::uint8_t> ObjectFile(const std::vector<std::int32_t>& words) {
  return TrackObjectFile().Fill(12).FbBlock(words).Fill(12).bytes;
}

// a.3do and b.3do of two and three records; bad.3do of no kind the program reads; a.trk and
// b.trk of 300 and 250 metres.
class SeveralFiles : public ::testing::Test {
 protected:
  // Runs before each test on a folder of its own, so a test may overwrite these files without
  // touching another's. The folder "out" starts empty, which the export tests rely on when they
  // list it.
  void SetUp() override {
    dir_.Write("a.3do", ObjectFile(SampleRecordWords(2)));
    dir_.Write("b.3do", ObjectFile(SampleRecordWords(3)));
    dir_.Write("bad.3do", ByteImage{}.Text("nothing of a track").bytes);
    dir_.Write("a.trk", TrackFile(300 * kFileUnitsPerMetre).bytes);
    dir_.Write("b.trk", TrackFile(250 * kFileUnitsPerMetre).bytes);
    std::filesystem::create_directory(At("out"));
  }

  // The test's folder is the child's working folder, so the arguments can be bare names and the
  // expected messages hold no path of the machine. If the program could not be started the status
  // is -1, which no test here expects.
  ProgramRun Run(const std::vector<std::string>& arguments, const std::string& in = {}) const {
    return testing::RunProgram(KERBWISE_CLI_PROGRAM, arguments, dir_.Path().string(), in);
  }
  std::filesystem::path At(const std::string& name) const { return dir_.Path() / name; }
  // Gives a file's bytes as the string that Run sends to standard input. Building it from a range
  // keeps zero bytes, at which a C string would end.
  std::string Bytes(const std::string& name) const {
    const std::vector<std::uint8_t> bytes = ReadBytes(At(name));
    return {bytes.begin(), bytes.end()};
  }

  testing::TempDir dir_;
};

// The whole text expected on standard error when one file is refused. The reason comes from
// FailureMessage itself, so these tests fix the prefix, the name and the line end but not the
// wording of the reason. ErrorText goes around the complete line because its last "\n" differs by
// system too.
std::string WrongKind(const std::string& path, FailureKind kind) {
  return ErrorText("kerbwise-cli: " + path + ": " + FailureMessage({.kind = kind, .path = path}) +
                   "\n");
}

const std::string kNotObject = WrongKind("bad.3do", FailureKind::NotTrackObjectFile);

// FB text puts a record's values in the order Forward1, Back1, Forward2, Back2, while the block's
// words go Forward1, Forward2, Back1, Back2. Each value has a blank after it, the last one
// included, and the lines end in "\r\n" on every system.
constexpr std::string_view kFbOfA =
    "010.0 030.0 020.0 -041.0 \r\n"
    "011.0 031.0 021.0 -042.0 \r\n";
// The first two records equal those of a.3do, so a comparison of the two files finds only record
// 3.
constexpr std::string_view kFbOfB =
    "010.0 030.0 020.0 -041.0 \r\n"
    "011.0 031.0 021.0 -042.0 \r\n"
    "012.0 032.0 022.0 -043.0 \r\n";

// Each of three files, the one in the middle refused: the others' results in order, the
// refusal named on standard error, and the status 1.
struct SeveralCase {
  // Becomes part of the test's name, so it must be unique in its suite and hold only letters and
  // digits.
  std::string name;
  std::vector<std::string> arguments;
  std::string out;
  // Already in the system's line ends, as WrongKind gives it.
  std::string err;
};

// SeveralFiles is a Test already, so the parameter comes from WithParamInterface; TestWithParam
// would bring in Test a second time.
class Several : public SeveralFiles, public ::testing::WithParamInterface<SeveralCase> {};

// Comparing both streams whole also shows that nothing of the refused file reaches standard output
// and that the accepted files add nothing to standard error.
TEST_P(Several, GoesOnPastARefusedFileAndSaysSo) {
  const ProgramRun run = Run(GetParam().arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, GetParam().out);
  EXPECT_EQ(run.err, GetParam().err);
}

// With several files named, each row carries its file, even if only one of them could be shown.
// With --track a Start column appears: two records over the 300 metres of a.trk start at 0 and 300
// / 2 = 150. The JSON stays an array when a single file is left in it, and its wordCount of 8 is
// two records of four words. An export into a folder prints nothing on standard output.
INSTANTIATE_TEST_SUITE_P(
    Commands, Several,
    ::testing::Values(SeveralCase{"Length",
                                  {"length", "a.trk", "a.3do", "b.trk"},
                                  "a.trk\t300\nb.trk\t250\n",
                                  WrongKind("a.3do", FailureKind::NotTrackFile)},
                      SeveralCase{"ShowTsv",
                                  {"show", "a.3do", "bad.3do", "b.3do"},
                                  "File\tRec#\tForward1\tBack1\tForward2\tBack2\n"
                                  "a.3do\t1\t10\t30\t20\t-41\n"
                                  "a.3do\t2\t11\t31\t21\t-42\n"
                                  "b.3do\t1\t10\t30\t20\t-41\n"
                                  "b.3do\t2\t11\t31\t21\t-42\n"
                                  "b.3do\t3\t12\t32\t22\t-43\n",
                                  kNotObject},
                      // The header comes with the first table shown, whichever file that is.
                      SeveralCase{
                          "ShowCsvWithStartsAfterARefusedFirst",
                          {"show", "bad.3do", "a.3do", "--track", "a.trk", "--format", "csv"},
                          "File,Rec#,Start,Forward1,Back1,Forward2,Back2\n"
                          "a.3do,1,0,10,30,20,-41\n"
                          "a.3do,2,150,11,31,21,-42\n",
                          kNotObject},
                      SeveralCase{"ShowFb",
                                  {"show", "a.3do", "bad.3do", "b.3do", "--format", "fb"},
                                  "==> a.3do <==\r\n" + std::string(kFbOfA) + "==> b.3do <==\r\n" +
                                      std::string(kFbOfB),
                                  kNotObject},
                      SeveralCase{"ShowJson",
                                  {"show", "a.3do", "bad.3do", "--format", "json"},
                                  R"([
  {
    "file": "a.3do",
    "blockPosition": 24,
    "wordCount": 8,
    "records": [
      {
        "record": 1,
        "Forward1": 10,
        "Back1": 30,
        "Forward2": 20,
        "Back2": -41
      },
      {
        "record": 2,
        "Forward1": 11,
        "Back1": 31,
        "Forward2": 21,
        "Back2": -42
      }
    ]
  }
]
)",
                                  kNotObject},
                      SeveralCase{"ExportIntoAFolder",
                                  {"export", "a.3do", "bad.3do", "b.3do", "--output-dir", "out"},
                                  "",
                                  kNotObject}),
    [](const auto& test) { return test.param.name; });

// Here the option stands before the files, while the table above has it after them; both orders
// must work.
TEST_F(SeveralFiles, ExportIntoAFolderSavesEachFileAfterItsName) {
  const ProgramRun run = Run({"export", "--output-dir", "out", "a.3do", "bad.3do", "b.3do"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, kNotObject);
  // The full list of names shows that the refused bad.3do left no file behind, not even an empty
  // one.
  EXPECT_EQ(dir_.Names(At("out")), (std::vector<std::string>{"a.fb", "b.fb"}));
  EXPECT_EQ(ReadText(At("out/a.fb")), kFbOfA);
  EXPECT_EQ(ReadText(At("out/b.fb")), kFbOfB);
}

// An export that would lose a file or save over one is refused before anything is saved.
struct ExportRefusal {
  std::string name;
  std::vector<std::string> arguments;
  std::string message;  // its start, after "kerbwise-cli: "
};

// Takes its parameter in the same way as Several.
class ExportRefused : public SeveralFiles, public ::testing::WithParamInterface<ExportRefusal> {};

TEST_P(ExportRefused, SavesNothing) {
  // Only the case of two files with one name needs this second a.3do; the others ignore it.
  std::filesystem::create_directory(At("other"));
  dir_.Write("other/a.3do", ObjectFile(SampleRecordWords(1)));
  const ProgramRun run = Run(GetParam().arguments);
  // 2 stands for a command refused as a whole, against the 1 of a run in which a file was refused.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  // Only the start is compared, so the rest of the message can change without breaking the test.
  EXPECT_TRUE(run.err.starts_with("kerbwise-cli: " + GetParam().message)) << run.err;
  EXPECT_EQ(dir_.Names(At("out")), std::vector<std::string>{});
  // In the first case b.3do is itself the export's target, so its bytes must still be the three
  // records from SetUp.
  EXPECT_EQ(ReadBytes(At("b.3do")), ObjectFile(SampleRecordWords(3)));
}

// B.TRK names the existing b.trk only where the file system ignores case; elsewhere no such file
// exists, and the refusal has to come from the extension alone. In TwoOfOneName both files would
// become a.fb in "out". Its message shows the path with the system's own separator, although the
// argument is given with "/".
INSTANTIATE_TEST_SUITE_P(
    Exports, ExportRefused,
    ::testing::Values(
        // As `export *.3do` expands in a folder of two tracks.
        ExportRefusal{"OverATrackObjectFile",
                      {"export", "a.3do", "b.3do"},
                      "The FB text file \"b.3do\" would replace a track file."},
        ExportRefusal{"OverATrackFileInAnyCase",
                      {"export", "a.3do", "B.TRK"},
                      "The FB text file \"B.TRK\" would replace a track file."},
        ExportRefusal{"SeveralWithoutAFolder",
                      {"export", "a.3do", "b.3do", "out/x.fb"},
                      "export takes a track object file and the FB text file"},
        ExportRefusal{"TwoOfOneName",
                      {"export", "a.3do", "b.3do", "other/a.3do", "--output-dir", "out"},
                      "The files \"a.3do\" and \"other" +
                          std::string(1, std::filesystem::path::preferred_separator) +
                          "a.3do\" would both be exported as"},
        ExportRefusal{"StandardInputIntoAFolder",
                      {"export", "-", "--output-dir", "out"},
                      "Standard input has no name to give its FB text file"}),
    [](const auto& test) { return test.param.name; });

// compare: the values that differ, its status as cmp's.
struct CompareCase {
  std::string name;
  std::vector<std::int32_t> second;  // the record area of b.3do; a.3do's is two sample records
  // Added after the two file names.
  std::vector<std::string> options;
  // 0 when the files hold the same values, 1 when any differ.
  int status;
  std::string out;
};

class Compare : public SeveralFiles, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(Compare, PrintsEachValueThatDiffers) {
  // Replaces the b.3do of three records from SetUp with the one of this case.
  dir_.Write("b.3do", ObjectFile(GetParam().second));
  std::vector<std::string> arguments{"compare", "a.3do", "b.3do"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  const ProgramRun run = Run(arguments);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_EQ(run.out, GetParam().out);
  // A difference is a result and not an error, so standard error stays empty even with status 1.
  EXPECT_EQ(run.err, "");
}

// Works on its own copy of the words. The index counts from 0 over all records, four words each: 5
// is 4 * 1 + 1, the second word of record 2. It must lie inside the list, as it is not checked.
std::vector<std::int32_t> Changed(std::vector<std::int32_t> words, std::size_t index,
                                  std::int32_t by) {
  words[index] += by;
  return words;
}

// Printed even when nothing differs, so equal files give this line alone.
const std::string kDifferencesHeader = "Rec#\tColumn\tA\tB\tA units\tB units\n";

// The two unit columns are filled only when the metres shown are the same: 21 against 22 leaves
// them empty, while 30 against 30 needs the words, which end 11 and 12 units past 30 metres. A
// record that one file lacks gives a row for each of its four values, with that side empty in a
// table and null in JSON. The format's name is accepted in capitals.
INSTANTIATE_TEST_SUITE_P(
    Blocks, Compare,
    ::testing::Values(CompareCase{"Equal", SampleRecordWords(2), {}, 0, kDifferencesHeader},
                      // Record 2's Forward2 (the second word of its record) a metre more.
                      CompareCase{"OtherMetres",
                                  Changed(SampleRecordWords(2), 5, kFileUnitsPerMetre),
                                  {},
                                  1,
                                  kDifferencesHeader + "2\tForward2\t21\t22\t\t\n"},
                      // A part of a metre more: the same whole metres, told apart by their words.
                      CompareCase{"SameMetresOtherWords",
                                  Changed(SampleRecordWords(2), 2, 1),
                                  {},
                                  1,
                                  kDifferencesHeader + "1\tBack1\t30\t30\t" +
                                      std::to_string(30 * kFileUnitsPerMetre + 11) + "\t" +
                                      std::to_string(30 * kFileUnitsPerMetre + 12) + "\n"},
                      CompareCase{
                          "MoreRecords",
                          SampleRecordWords(3),
                          {"--format", "csv"},
                          1,
                          "Rec#,Column,A,B,A units,B units\n3,Forward1,,12,,\n3,Back1,,32,,\n"
                          "3,Forward2,,22,,\n3,Back2,,-43,,\n"},
                      CompareCase{"FewerRecordsAsJson",
                                  SampleRecordWords(1),
                                  {"--format", "JSON"},
                                  1,
                                  R"({
  "a": "a.3do",
  "b": "b.3do",
  "differences": [
    {
      "record": 2,
      "column": "Forward1",
      "a": 11,
      "b": null
    },
    {
      "record": 2,
      "column": "Back1",
      "a": 31,
      "b": null
    },
    {
      "record": 2,
      "column": "Forward2",
      "a": 21,
      "b": null
    },
    {
      "record": 2,
      "column": "Back2",
      "a": -42,
      "b": null
    }
  ]
}
)"}),
    [](const auto& test) { return test.param.name; });

// Trouble is 2, as cmp and diff give it, apart from the 1 of a difference.
TEST_F(SeveralFiles, CompareOfAFileRefusedOrAWrongCommandLineIsTrouble) {
  // In turn: a file of the wrong kind, a file that does not exist, one name too few, one too many,
  // and standard input asked for twice.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"compare", "a.3do", "bad.3do"},
        std::vector<std::string>{"diff", "none.3do", "a.3do"},
        std::vector<std::string>{"compare", "a.3do"},
        std::vector<std::string>{"compare", "a.3do", "b.3do", "a.3do"},
        std::vector<std::string>{"compare", "-", "-"}}) {
    // Standard input holds a valid track object file, so the refusal of "-" given twice cannot
    // come from its contents.
    const ProgramRun run = Run(arguments, Bytes("a.3do"));
    EXPECT_EQ(run.status, 2) << arguments[2];
    EXPECT_EQ(run.out, "") << arguments[2];
    EXPECT_NE(run.err, "") << arguments[2];
  }
}

// "-" reads the file from standard input, as the file itself would be read.
struct InputCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string in;  // the file given as standard input
  int status;
  std::string out;
};

class StandardInput : public SeveralFiles, public ::testing::WithParamInterface<InputCase> {};

TEST_P(StandardInput, IsReadAsTheFile) {
  // The program gets only the bytes, with no name or extension to tell the kind of file by.
  const ProgramRun run = Run(GetParam().arguments, Bytes(GetParam().in));
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_EQ(run.out, GetParam().out);
  EXPECT_EQ(run.err, "");
}

// A single file is shown without its name; beside another file, standard input is listed as "-".
// For export the second "-" is standard output, which must then carry the same bytes as a saved
// file. In ShowWithTheTrackFromIt the input is the track and not the records, so record 2 starts
// at 300 / 2 = 150. The comparisons put "-" once on each side, and CompareDiffering finds the
// third record on side B only.
INSTANTIATE_TEST_SUITE_P(
    Commands, StandardInput,
    ::testing::Values(
        InputCase{"Length", {"length", "-"}, "b.trk", 0, "250\n"},
        InputCase{
            "LengthBesideAFile", {"length", "a.trk", "-"}, "b.trk", 0, "a.trk\t300\n-\t250\n"},
        InputCase{"Show", {"show", "-", "--format", "fb"}, "b.3do", 0, std::string(kFbOfB)},
        InputCase{"ShowWithTheTrackFromIt",
                  {"show", "a.3do", "--track", "-"},
                  "a.trk",
                  0,
                  "Rec#\tStart\tForward1\tBack1\tForward2\tBack2\n1\t0\t10\t30\t20\t-41\n"
                  "2\t150\t11\t31\t21\t-42\n"},
        InputCase{"Export", {"export", "-", "-"}, "a.3do", 0, std::string(kFbOfA)},
        InputCase{"CompareEqual", {"compare", "-", "a.3do"}, "a.3do", 0, kDifferencesHeader},
        InputCase{"CompareDiffering",
                  {"compare", "a.3do", "-", "--format", "csv"},
                  "b.3do",
                  1,
                  "Rec#,Column,A,B,A units,B units\n3,Forward1,,12,,\n3,Back1,,32,,\n"
                  "3,Forward2,,22,,\n3,Back2,,-43,,\n"}),
    [](const auto& test) { return test.param.name; });

// Covers what differs from a named file: the message says "standard input" and not "-", and the
// input can be used only once.
TEST_F(SeveralFiles, StandardInputIsJudgedAsAFile) {
  const ProgramRun refused = Run({"show", "-"}, Bytes("a.trk"));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, WrongKind("standard input", FailureKind::NotTrackObjectFile));

  // With the target named in full, standard input needs no name of its own, unlike an export with
  // --output-dir.
  const ProgramRun exported = Run({"export", "-", "out/s.fb"}, Bytes("b.3do"));
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(ReadText(At("out/s.fb")), kFbOfB);

  // The second "-" would find the input already used up. The command is refused before any output,
  // so not even a.3do, which is readable, is shown.
  const ProgramRun twice = Run({"show", "-", "a.3do", "-"}, Bytes("b.3do"));
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.out, "");
  EXPECT_TRUE(twice.err.starts_with("kerbwise-cli: Standard input can be read as one file only"))
      << twice.err;
}

}  // namespace
}  // namespace kerbwise
