// A link planted in a shared folder by a user the system knows no name for is refused, naming
// the user by number. The program, linked statically, must not try the system's lookup modules
// for that name: its C library would crash loading them. POSIX systems only: Windows keeps no
// owner of a link that the export checks.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli/run_program.h"
#include "support/byte_image.h"
#include "support/temp_dir.h"

namespace kerbwise {
namespace {

using testing::ProgramRun;
using testing::SampleRecordWords;
using testing::TempDir;
using testing::TrackObjectFile;

TEST(CliLinkOwner, ALinkOfAUserWithoutANameIsRefusedNamingTheNumber) {
  if (geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  const TempDir dir;
  dir.Write("t.3do", TrackObjectFile().Fill(12).FbBlock(SampleRecordWords(3)).Fill(12).bytes);
  uid_t unnamed = 4242;
  while (getpwuid(unnamed) != nullptr) ++unnamed;
  const auto shared = dir.Path() / "shared";
  std::filesystem::create_directory(shared);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(chown(shared.c_str(), 65534, 65534),
            0);  // nobody's, so that root's link is not the owner's
  std::filesystem::create_symlink(dir.Path() / "target.fb", shared / "out.fb");
  ASSERT_EQ(lchown((shared / "out.fb").c_str(), unnamed, unnamed), 0);

  const ProgramRun run = testing::RunProgram(
      KERBWISE_CLI_PROGRAM, {"export", "t.3do", "shared/out.fb"}, dir.Path().string());
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("belongs to the user " + std::to_string(unnamed) + ","), std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "target.fb"));
}

}  // namespace
}  // namespace kerbwise
