// The file of values that `write` takes, read through the file-system port with a fault put in
// its way at each of its calls.
#include "cli/values_file.h"

#include <gtest/gtest.h>

#include <istream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "common/result.h"
#include "support/faulty_file_access.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"

namespace kerbwise {
namespace {

using testing::CallKind;
using testing::Fault;
using testing::FaultEffect;
using testing::FaultyFileAccess;
using testing::TempDir;

// More than one chunk of the read, so that a fault can strike after a whole chunk came in.
std::string LongTable() {
  std::string text;
  for (int record = 1; text.size() <= 70000; ++record) {
    text += std::to_string(record) + "\t10\t30\t20\t-41\r\n";
  }
  return text;
}

struct ValuesFileCase {
  const char* name;
  Fault fault;
  std::optional<FailureKind> refused;  // nothing when the whole text is read
};

class ValuesFileFault : public ::testing::TestWithParam<ValuesFileCase> {};

TEST_P(ValuesFileFault, GivesTheWholeTextOrTheFailureWithTheSystemsReason) {
  const ValuesFileCase& c = GetParam();
  const TempDir dir;
  const std::string text = LongTable();
  const auto path = dir.Write("values.tsv", {text.begin(), text.end()});
  FaultyFileAccess files;
  files.Arm(c.fault);

  const Result<std::string, ValuesReadFailure> read = ReadValuesFile(files, path);

  if (c.fault.call > 0) {
    EXPECT_TRUE(files.Hit().has_value()) << "the fault missed its call";
  }
  if (!c.refused) {
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), text);
    return;
  }
  ASSERT_FALSE(read.ok());
  const auto* failure = std::get_if<Failure>(&read.failure());
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->kind, *c.refused);
  EXPECT_EQ(failure->path, path);
  EXPECT_EQ(failure->systemError, std::make_error_code(c.fault.error));
}

// The calls, counted from 1: the open, then the read of the first chunk, then of the second.
INSTANTIATE_TEST_SUITE_P(
    Calls, ValuesFileFault,
    ::testing::Values(ValuesFileCase{"NoFault", {}, std::nullopt},
                      ValuesFileCase{"OpenRefused",
                                     {.call = 1, .error = std::errc::permission_denied},
                                     FailureKind::CannotOpen},
                      ValuesFileCase{"FirstReadFails", {.call = 2}, FailureKind::CannotRead},
                      ValuesFileCase{"ReadAfterAWholeChunkFails",
                                     {.call = 3, .error = std::errc::no_such_device},
                                     FailureKind::CannotRead},
                      ValuesFileCase{"ShortReadIsReadOn",
                                     {.call = 2, .effect = FaultEffect::ShortRead},
                                     std::nullopt}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace kerbwise

namespace kerbwise {
namespace {

// A stream that never ends, as `yes 1,2,3,4,5` gives, counting the bytes it gave.
class EndlessLines : public std::streambuf {
 public:
  std::size_t given = 0;

 protected:
  int_type underflow() override {
    given += line_.size();
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
  }

 private:
  std::string line_ = "1,2,3,4,5\n";
};

TEST(ValuesStream, AnEndlessInputIsRefusedOnceItPassesTheBound) {
  EndlessLines lines;
  std::istream in(&lines);
  const Result<std::string, ValuesReadFailure> read = ReadValuesStream(in, 1000);
  ASSERT_FALSE(read.ok());
  const auto* fault = std::get_if<TableFault>(&read.failure());
  ASSERT_NE(fault, nullptr);
  EXPECT_EQ(fault->kind, TableFaultKind::TooLarge);
  EXPECT_EQ(fault->limit, 1000U);
  EXPECT_EQ(fault->line, 101);  // 1001 bytes: a hundred lines of ten, and one byte more
  EXPECT_LE(lines.given, 1010U) << "read on past the bound";
}

TEST(ValuesStream, AnInputOfTheBoundIsReadWhole) {
  std::istringstream in(std::string(999, ' ') + "\n");
  const Result<std::string, ValuesReadFailure> read = ReadValuesStream(in, 1000);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().size(), 1000U);
}

TEST(ValuesFile, AFileOfOneByteMoreThanTheBoundIsRefused) {
  const TempDir dir;
  const auto path = dir.Write("values.tsv", std::vector<std::uint8_t>(1001, '\n'));
  const Result<std::string, ValuesReadFailure> read =
      ReadValuesFile(SystemFileAccess(), path, 1000);
  ASSERT_FALSE(read.ok());
  const auto* fault = std::get_if<TableFault>(&read.failure());
  ASSERT_NE(fault, nullptr);
  EXPECT_EQ(fault->kind, TableFaultKind::TooLarge);
  EXPECT_EQ(fault->line, 1002);
}

}  // namespace
}  // namespace kerbwise
