// kerbwise-cli.exe on a crash: a minidump in the user's temporary folder, and on standard error
// where it is and that the open file was not changed. The tests make it crash through
// KERBWISE_TEST_CRASH, which crashes only the program it names.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "run_program.h"
#include "support/temp_dir.h"
#include "workspace/failure_message.h"

namespace kerbwise {
namespace {

using testing::ProgramRun;
using testing::TempDir;

// An environment variable of this process, and so of the programs it starts, set for as long as
// this lives.
class Variable {
 public:
  Variable(const wchar_t* name, const std::wstring& value) : name_(name) {
    EXPECT_TRUE(SetEnvironmentVariableW(name, value.c_str()));
  }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;
  ~Variable() { SetEnvironmentVariableW(name_, nullptr); }

 private:
  const wchar_t* name_;
};

struct CrashCase {
  const char* name;
  const wchar_t* asked;  // KERBWISE_TEST_CRASH
  bool crashes;
};

void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

class CrashReportTest : public ::testing::TestWithParam<CrashCase> {
 protected:
  std::vector<std::filesystem::path> Reports() const {
    std::vector<std::filesystem::path> reports;
    for (const auto& entry : std::filesystem::directory_iterator(temp_.Path())) {
      reports.push_back(entry.path());
    }
    return reports;
  }

  const TempDir temp_;
  const TempDir work_;
};

TEST_P(CrashReportTest, OnlyTheProgramAskedCrashesAndItLeavesAReportAndTheWords) {
  const auto& param = GetParam();
  ProgramRun run;
  {
    const Variable tmp(L"TMP", temp_.Path().wstring());
    const Variable temp(L"TEMP", temp_.Path().wstring());
    const Variable crash(L"KERBWISE_TEST_CRASH", param.asked);
    run = testing::RunProgram(KERBWISE_CLI_PROGRAM, {"--version"}, work_.Path().string());
  }
  const auto reports = Reports();
  if (!param.crashes) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "kerbwise-cli " KERBWISE_VERSION "\n");
    EXPECT_TRUE(reports.empty());
    return;
  }
  // The status is the exception's code.
  EXPECT_EQ(static_cast<DWORD>(run.status), 0xE04B5702) << run.err;
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(reports.size(), 1U) << run.err;
  const std::filesystem::path& report = reports.front();
  EXPECT_TRUE(report.filename().string().starts_with("kerbwise-cli-")) << report;
  EXPECT_EQ(report.extension(), ".dmp");
  std::ifstream dump(report, std::ios::binary);
  char magic[4] = {};
  dump.read(magic, sizeof magic);
  EXPECT_EQ(std::string(magic, sizeof magic), "MDMP");
  const std::string expected =
      "kerbwise-cli: Kerbwise stopped on an error that it could not recover from. A report of "
      "the error was saved as \"" +
      PathText(report) +
      "\"; sending it to the developers helps them find the fault.\r\n\r\nNo write was under "
      "way, so the open file was not changed.\r\n";
  EXPECT_EQ(run.err, expected);
}

INSTANTIATE_TEST_SUITE_P(Asked, CrashReportTest,
                         ::testing::Values(CrashCase{"ThisProgram", L"kerbwise-cli", true},
                                           CrashCase{"TheWindow", L"kerbwise", false},
                                           CrashCase{"Nothing", L"", false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kerbwise
