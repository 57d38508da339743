// A file of values that is a named pipe, as a shell's <(...) gives one: read to its end, in the
// pieces its writer sends; a folder is refused.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "cli/values_file.h"
#include "common/result.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"

namespace kerbwise {
namespace {

TEST(ValuesPipe, IsReadToTheEndOfWhatItsWriterSends) {
  const testing::TempDir dir;
  const auto path = dir.Path() / "values";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::string text;
  for (int record = 1; text.size() <= 200000; ++record) {
    text += std::to_string(record) + "\t10\t30\t20\t-41\n";
  }
  std::thread writer([&] {
    std::ofstream out(path, std::ios::binary);
    // In pieces smaller than a read and larger than a pipe's room, flushed one by one.
    for (std::size_t at = 0; at < text.size(); at += 50000) {
      out << text.substr(at, 50000) << std::flush;
    }
  });
  const Result<std::string, ValuesReadFailure> read = ReadValuesFile(SystemFileAccess(), path);
  writer.join();
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), text);
}

TEST(ValuesPipe, AFolderIsRefused) {
  const testing::TempDir dir;
  const Result<std::string, ValuesReadFailure> read =
      ReadValuesFile(SystemFileAccess(), dir.Path());
  ASSERT_FALSE(read.ok());
  const auto* failure = std::get_if<Failure>(&read.failure());
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->kind, FailureKind::CannotOpen);
  EXPECT_EQ(failure->systemError, FileAccessError::NotRegularFile);
}

}  // namespace
}  // namespace kerbwise
