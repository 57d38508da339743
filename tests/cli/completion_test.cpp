// kerbwise-cli's completion for bash, sourced in bash and asked as bash asks it: the words of
// the command line in COMP_WORDS, the one completed in COMP_CWORD, the answer in COMPREPLY.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_program.h"
#include "support/temp_dir.h"

namespace kerbwise {
namespace {

// Checks bash completion by running the real completion script in a fresh bash for each case. A
// case's words become the command line, its last word is the one being completed, and the lines
// that bash prints back are compared with the expected reply. Each case gets its own temporary
// folder with the same set of names, so file replies depend on nothing else on the machine.
struct CompletionCase {
  std::string name;
  std::vector<std::string> words;  // after kerbwise-cli, the last the one completed
  std::vector<std::string> reply;  // in any order
};

class Completion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(Completion, OffersWhatTheWordCanBe) {
  const testing::TempDir dir;
  // The contents stay empty because the replies are told apart by name: B.3DO tests the
  // extension's case, and no case expects x.3do.bak.
  for (const char* name : {"a.3do", "B.3DO", "c.trk", "d.fb", "e.tsv", "f.txt", "x.3do.bak"}) {
    dir.Write(name, {});
  }
  std::filesystem::create_directory(dir.Path() / "sub");
  // With -c, bash takes the next argument, the script's path, as $0 and the words as "$@". The
  // program's name fills index 0, so $# is the index of the last word: for {"show", ""} it is 2,
  // the empty word.
  std::vector<std::string> arguments{
      "-c",
      "source \"$0\"; COMP_WORDS=(kerbwise-cli \"$@\"); COMP_CWORD=$#; _kerbwise_cli; "
      "printf '%s\\n' \"${COMPREPLY[@]}\"",
      KERBWISE_BASH_COMPLETION};
  arguments.insert(arguments.end(), GetParam().words.begin(), GetParam().words.end());
  const testing::ProgramRun run = testing::RunProgram("/bin/bash", arguments, dir.Path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> reply;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    // For an empty COMPREPLY printf still prints one bare newline, which must not count as a
    // reply.
    if (!line.empty()) reply.push_back(line);
  }
  std::vector<std::string> expected = GetParam().reply;
  // Sorting both sides drops the order but still catches a reply offered twice.
  std::ranges::sort(reply);
  std::ranges::sort(expected);
  EXPECT_EQ(reply, expected);
}

// An empty last word asks for everything that fits there, while "s" or "f" narrows it; "f" also
// finds Forward1, so columns match in either case.
INSTANTIATE_TEST_SUITE_P(
    Words, Completion,
    ::testing::Values(
        CompletionCase{
            "Commands",
            {""},
            {"length", "show", "export", "compare", "diff", "write", "set", "--help", "--version"}},
        CompletionCase{"CommandsOfAPrefix", {"s"}, {"show", "set"}},
        CompletionCase{"TrackObjectFilesInAnyCase", {"show", ""}, {"a.3do", "B.3DO", "sub"}},
        CompletionCase{"TrackFiles", {"length", "a.3do", ""}, {"c.trk", "sub"}},
        CompletionCase{"TrackFileOfAnOption", {"show", "a.3do", "--track", ""}, {"c.trk", "sub"}},
        CompletionCase{
            "ExportsTakeFbTextFiles", {"export", "a.3do", ""}, {"a.3do", "B.3DO", "d.fb", "sub"}},
        CompletionCase{"TablesAfterTheFile",
                       {"write", "a.3do", "--dry-run", ""},
                       {"d.fb", "e.tsv", "f.txt", "sub"}},
        CompletionCase{"Formats", {"show", "--format", ""}, {"tsv", "csv", "json", "fb"}},
        CompletionCase{"FormatsOfCompare", {"diff", "a.3do", "--format", "j"}, {"json"}},
        CompletionCase{"OptionsOfTheCommand", {"write", "--"}, {"--help", "--track", "--dry-run"}},
        CompletionCase{"Folders", {"export", "a.3do", "--output-dir", ""}, {"sub"}},
        CompletionCase{"ColumnsOfSet", {"set", "a.3do", "1", "f"}, {"Forward1", "Forward2"}},
        CompletionCase{"NothingForAValue", {"set", "a.3do", "1", "Back1", ""}, {}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace kerbwise
