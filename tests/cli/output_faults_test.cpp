// What kerbwise-cli says when standard output cannot take its result, when a name is not
// UTF-8, and when standard input goes on past its bound: POSIX systems, which have /dev/full
// and names of any bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/run_program.h"
#include "cli/standard_input.h"
#include "support/byte_image.h"
#include "support/temp_dir.h"

namespace kerbwise {
namespace {

using testing::ProgramRun;

class OutputFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("t.3do",
               testing::TrackObjectFile().FbBlock(testing::SampleRecordWords(1)).Fill(4).bytes);
    dir_.Write("t.trk", testing::TrackFile(19685).bytes);
  }
  // The program run with its standard output into /dev/full, which takes nothing.
  ProgramRun RunIntoFullDevice(const std::vector<std::string>& arguments) const {
    std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" > /dev/full", KERBWISE_CLI_PROGRAM};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return testing::RunProgram("/bin/sh", shell, dir_.Path().string());
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const {
    return testing::RunProgram(KERBWISE_CLI_PROGRAM, arguments, dir_.Path().string());
  }
  testing::TempDir dir_;
};

TEST_F(OutputFaults, AFullDeviceIsSaidToBeStandardOutputThatCouldNotBeWritten) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"},
        std::vector<std::string>{"show", "--help"}, std::vector<std::string>{"length", "t.trk"},
        std::vector<std::string>{"show", "t.3do", "--format", "json"},
        std::vector<std::string>{"export", "t.3do", "-"},
        std::vector<std::string>{"compare", "t.3do", "t.3do"}}) {
    const ProgramRun run = RunIntoFullDevice(arguments);
    EXPECT_EQ(run.status, arguments[0] == "compare" ? 2 : 1) << arguments[0];
    EXPECT_TRUE(
        run.err.starts_with("kerbwise-cli: Standard output could not be written: there "
                            "is no space left on the disk."))
        << run.err;
    EXPECT_EQ(run.err.find("export"), std::string::npos) << run.err;
  }
}

// A name from a Latin-1 archive: JSON shows its byte that is no part of UTF-8 as U+FFFD, and a
// message names it exactly, that byte as its octal code.
TEST_F(OutputFaults, ANameThatIsNotUtf8) {
  std::filesystem::copy_file(dir_.Path() / "t.3do", dir_.Path() / "N\xfcrburg.3do");
  const ProgramRun shown = Run({"show", "N\xfcrburg.3do", "--format", "json"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_TRUE(shown.out.starts_with("{\n  \"file\": \"N\xEF\xBF\xBDrburg.3do\",\n")) << shown.out;

  const ProgramRun missing = Run({"show", "N\xfc.3do", "N\xfcrburg.3do", "--format", "json"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("\"N\\374.3do\""), std::string::npos) << missing.err;
  EXPECT_TRUE(missing.out.starts_with("[\n  {\n    \"file\": \"N\xEF\xBF\xBDrburg.3do\""))
      << missing.out;
}

// Standard input read as a file up to its bound and refused past it, naming the bound.
struct InputBound {
  std::size_t size;
  bool taken;
};

class StandardInputBound : public ::testing::TestWithParam<InputBound> {};

TEST_P(StandardInputBound, IsReadWhole_OrRefusedNamingTheBound) {
  const testing::TempDir dir;
  const std::string text(GetParam().size, 'x');
  const auto path = dir.Write("in", {text.begin(), text.end()});
  ASSERT_NE(std::freopen(path.c_str(), "rb", stdin), nullptr);
  const auto read = ReadStandardInput(std::size_t{1} << 20);
  std::freopen("/dev/null", "rb", stdin);
  ASSERT_EQ(read.ok(), GetParam().taken);
  if (read.ok()) {
    EXPECT_EQ(read.value().size(), GetParam().size);
  } else {
    EXPECT_TRUE(read.failure().starts_with("Standard input holds more than 1 MiB"))
        << read.failure();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StandardInputBound,
                         ::testing::Values(InputBound{0, true}, InputBound{65536, true},
                                           InputBound{std::size_t{1} << 20, true},
                                           InputBound{(std::size_t{1} << 20) + 1, false}));

}  // namespace
}  // namespace kerbwise
