// The habits of the command line that scripts and users count on: format names in any case,
// the last of a repeated option, unexpected arguments named in the order given, and names that
// cannot move a terminal's cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/platform_texts.h"
#include "cli/run_program.h"
#include "support/byte_image.h"
#include "support/temp_dir.h"

namespace kerbwise {
namespace {

using testing::ErrorText;
using testing::ProgramRun;

class CommandLineHabits : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("t.3do",
               testing::TrackObjectFile().FbBlock(testing::SampleRecordWords(1)).Fill(4).bytes);
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const {
    return testing::RunProgram(KERBWISE_CLI_PROGRAM, arguments, dir_.Path().string());
  }
  testing::TempDir dir_;
};

constexpr std::string_view kTsv = "Rec#\tForward1\tBack1\tForward2\tBack2\n1\t10\t30\t20\t-41\n";
constexpr std::string_view kCsv = "Rec#,Forward1,Back1,Forward2,Back2\n1,10,30,20,-41\n";

struct HabitCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string_view out;
};

class Habit : public CommandLineHabits, public ::testing::WithParamInterface<HabitCase> {};

TEST_P(Habit, IsKept) {
  const ProgramRun run = Run(GetParam().arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Options, Habit,
    ::testing::Values(
        HabitCase{"FormatInCapitals", {"show", "t.3do", "--format", "CSV"}, kCsv},
        HabitCase{"FormatInMixedCase", {"show", "t.3do", "--format=Tsv"}, kTsv},
        HabitCase{
            "LastFormatCounts", {"show", "--format", "json", "t.3do", "--format", "csv"}, kCsv},
        HabitCase{"LastOfThreeCounts",
                  {"show", "--format", "fb", "--format=csv", "t.3do", "--format", "TSV"},
                  kTsv}),
    [](const auto& test) { return test.param.name; });

TEST_F(CommandLineHabits, UnexpectedArgumentsAreNamedInTheOrderGiven) {
  const ProgramRun run = Run({"write", "t.3do", "-", "first", "second", "third"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, ErrorText("kerbwise-cli: The following arguments were not expected: first "
                               "second third\nRun 'kerbwise-cli --help' for the commands.\n"));
}

// A name that holds a terminal's escapes, as a downloaded folder may, is shown with each
// control character as its octal code, in the program's words and in the parser's.
TEST_F(CommandLineHabits, ControlCharactersOfANameAreShownEscaped) {
  const std::string name = "evil\033]0;title\007.3do";
  const std::string shown = "evil\\033]0;title\\007.3do";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"show", name}, std::vector<std::string>{"length", name},
        std::vector<std::string>{"write", "t.3do", "-", name}}) {
    const ProgramRun run = Run(arguments);
    EXPECT_NE(run.status, 0) << arguments[0];
    EXPECT_NE(run.err.find(shown), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find_first_of("\033\007"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace kerbwise
