// What must be on the storage before the next step of a write or an export: the calls that
// make it so come before that step, in the order the tests' file access records them.
#include <gtest/gtest.h>

#include <functional>

#include "support/byte_image.h"
#include "support/faulty_file_access.h"
#include "support/temp_dir.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/write_journal.h"
#include "workspace/failure_message.h"
#include "workspace/fb_text_export.h"

namespace kerbwise {
namespace {

using testing::CallKind;
using testing::CallName;
using testing::FaultyFileAccess;
using testing::TempDir;

// What a call is about.
enum class Role { TrackObjectFile, Journal, Folder, Temporary, Exported };

struct Step {
  CallKind kind;
  Role role;
};

struct OrderCase {
  const char* name;
  // Does the operation through `files` in `dir` and gives whether it succeeded.
  std::function<bool(FaultyFileAccess& files, const TempDir& dir)> operation;
  std::vector<Step> steps;  // calls that must come in this order, others between them
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

bool Plays(const std::filesystem::path& path, Role role, const TempDir& dir) {
  switch (role) {
    case Role::TrackObjectFile:
      return path == dir.Path() / "track.3do";
    case Role::Journal:
      return path == WriteJournalPath(dir.Path() / "track.3do");
    case Role::Folder:
      return path == dir.Path();
    case Role::Temporary:
      return path.parent_path() == dir.Path() &&
             PathText(path.filename()).starts_with(".kerbwise-");
    case Role::Exported:
      return path == dir.Path() / "track.fb";
  }
  return false;
}

class CallOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CallOrderTest, MakesEachStepDurableBeforeTheNext) {
  const TempDir dir;
  FaultyFileAccess files;
  files.Arm({});
  ASSERT_TRUE(GetParam().operation(files, dir));
  std::size_t call = 0;
  for (const Step& step : GetParam().steps) {
    while (call < files.Calls().size() &&
           (files.Calls()[call] != step.kind || !Plays(files.CallPaths()[call], step.role, dir))) {
      ++call;
    }
    ASSERT_LT(call, files.Calls().size())
        << "no " << CallName(step.kind) << " of the " << static_cast<int>(step.role)
        << "th role after the steps before it";
    ++call;
  }
}

using enum CallKind;

INSTANTIATE_TEST_SUITE_P(
    Cases, CallOrderTest,
    ::testing::Values(
        // The journal, and its name in the folder, before the record area; the record area
        // before the journal goes, and the journal before the file's lock goes with its close.
        OrderCase{"WriteFbBlock",
                  [](FaultyFileAccess& files, const TempDir& dir) {
                    const auto path = dir.Write(
                        "track.3do",
                        testing::TrackObjectFile().FbBlock(testing::SampleRecordWords(2)).bytes);
                    const auto block = ReadFbBlock(SystemFileAccess(), path);
                    return block.ok() && WriteFbBlock(files, path, block.value(),
                                                      std::vector<std::int32_t>(8, 19685))
                                             .ok();
                  },
                  {{Write, Role::Journal},
                   {Flush, Role::Journal},
                   {FlushFolder, Role::Folder},
                   {Write, Role::TrackObjectFile},
                   {Flush, Role::TrackObjectFile},
                   {Remove, Role::Journal},
                   {Close, Role::TrackObjectFile}}},
        // The text, flushed and closed, before the rename; the rename before the folder's flush.
        OrderCase{"ExportFbOverAnEarlierFile",
                  [](FaultyFileAccess& files, const TempDir& dir) {
                    const auto path = dir.Write("track.fb", {'o', 'l', 'd'});
                    FbTable table(2);
                    for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
                      table.SetCell(1, column, "1");
                    }
                    return ExportFb(files, path, table).ok();
                  },
                  {{Write, Role::Temporary},
                   {Flush, Role::Temporary},
                   {Close, Role::Temporary},
                   {Rename, Role::Temporary},
                   {FlushFolder, Role::Folder}}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kerbwise
