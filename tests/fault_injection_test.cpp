// Puts a fault at every call of a write, an export and a read in turn, with every kind of
// fault, and checks that each run ends either in success with exactly the right result or in a
// reported failure that left the file as the promise of that operation says.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include "common/result.h"
#include "support/byte_image.h"
#include "support/faulty_file_access.h"
#include "support/held_block.h"
#include "support/platform.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "trackfiles/scan_tuning.h"
#include "trackfiles/write_journal.h"
#include "workspace/failure_message.h"
#include "workspace/fb_text_export.h"
#include "workspace/fb_workspace.h"

namespace kerbwise {
namespace {

using testing::CallKind;
using testing::CallName;
using testing::Fault;
using testing::FaultEffect;
using testing::FaultyFileAccess;
using testing::ReadBytes;
using testing::SampleRecordWords;
using testing::TempDir;
using testing::TrackObjectFile;
using testing::WriteBytes;

struct FaultKind {
  const char* name;
  FaultEffect effect;
  std::errc error;
};

constexpr FaultKind kFaultKinds[] = {
    {"EIO", FaultEffect::Error, std::errc::io_error},
    {"ENOSPC", FaultEffect::Error, std::errc::no_space_on_device},
    {"EACCES", FaultEffect::Error, std::errc::permission_denied},
    {"short write", FaultEffect::ShortWrite, std::errc::io_error},
    {"short write then ENOSPC", FaultEffect::ShortWriteThenError, std::errc::no_space_on_device},
    {"short read", FaultEffect::ShortRead, std::errc::io_error},
};

// One operation to put faults in: `prepare` runs without faults before each attempt, `act` is
// the operation with the fault armed, and `check` looks at what it left behind, knowing which
// kind of call the fault acted on, if any.
struct Scenario {
  const char* name;
  std::function<void()> prepare;
  std::function<Status()> act;
  std::function<void(const Status&, std::optional<CallKind> hit)> check;
  // The calls whose error need not fail the operation. A read that has all its bytes loses
  // nothing when closing the file then fails.
  std::vector<CallKind> mayPass = {};
  // Files and folders whose calls may fail without failing the operation: the write's journal
  // and the flush of its folder, which the write goes without when they cannot be made.
  std::vector<std::filesystem::path> optionalPaths = {};
};

struct Tally {
  int calls = 0;
  int runs = 0;
  int succeeded = 0;
  int failed = 0;
  std::map<std::string, int> failedAt;  // the kind of call the fault hit, for failed runs

  std::string Summary(const char* name) const {
    std::ostringstream out;
    out << name << ": " << calls << " calls x " << std::size(kFaultKinds) << " faults = " << runs
        << " runs; " << succeeded << " succeeded with the expected result, " << failed
        << " failed, reported, leaving the file as promised (faults at";
    for (const auto& [call, count] : failedAt) out << " " << call << " " << count;
    out << ")";
    return out.str();
  }
};

Tally RunWithEveryFault(FaultyFileAccess& files, const Scenario& scenario) {
  Tally tally;
  scenario.prepare();
  files.Arm({});
  const Status clean = scenario.act();
  tally.calls = static_cast<int>(files.Calls().size());
  EXPECT_TRUE(clean.ok()) << scenario.name << " fails without a fault";
  scenario.check(clean, std::nullopt);

  for (int call = 1; call <= tally.calls; ++call) {
    for (const FaultKind& kind : kFaultKinds) {
      SCOPED_TRACE(std::string(scenario.name) + ": " + kind.name + " at call " +
                   std::to_string(call));
      scenario.prepare();
      files.Arm({call, kind.effect, kind.error});
      const Status result = scenario.act();
      const auto hit = files.Hit();
      const bool optional =
          hit && std::count(scenario.optionalPaths.begin(), scenario.optionalPaths.end(),
                            files.CallPaths()[call - 1]) > 0;
      files.Arm({});
      ++tally.runs;

      const bool errorHit =
          hit && kind.effect != FaultEffect::ShortWrite && kind.effect != FaultEffect::ShortRead;
      if (errorHit && !optional &&
          std::find(scenario.mayPass.begin(), scenario.mayPass.end(), *hit) ==
              scenario.mayPass.end()) {
        EXPECT_FALSE(result.ok()) << "an error at " << CallName(*hit) << " was not reported";
      }
      if (!errorHit) {
        EXPECT_TRUE(result.ok()) << "a fault that loses nothing failed the run";
      }
      if (result.ok()) {
        ++tally.succeeded;
      } else {
        ++tally.failed;
        ++tally.failedAt[hit ? CallName(*hit) : "none"];
        EXPECT_EQ(result.failure().systemError, std::make_error_code(kind.error));
      }
      scenario.check(result, hit);
    }
  }
  std::cout << "[ figures  ] " << tally.Summary(scenario.name) << "\n";
  return tally;
}

// Three records at byte 24 to 71 of an 84-byte file.
constexpr std::size_t kAreaBegin = 24;
constexpr std::size_t kAreaEnd = 72;
const std::vector<std::uint8_t> kOriginal =
    TrackObjectFile().Fill(12).FbBlock(SampleRecordWords(3)).Fill(12).bytes;

std::vector<std::uint8_t> OutsideTheArea(std::vector<std::uint8_t> bytes) {
  if (bytes.size() < kAreaEnd) return bytes;
  bytes.erase(bytes.begin() + kAreaBegin, bytes.begin() + kAreaEnd);
  return bytes;
}

TEST(FaultInjection, AWriteEndsWithTheExpectedBytesOrAReportedFailureOutsideTheArea) {
  const TempDir dir;
  const auto path = dir.Path() / "track.3do";
  FaultyFileAccess files;
  std::optional<FbWorkspace> workspace;

  // Forward1 of record 1 becomes 12 metres and Back2 of record 3 -3 metres.
  auto expected = kOriginal;
  WriteWord(&expected[kAreaBegin], 12 * 19685);
  WriteWord(&expected[kAreaBegin + 11 * 4], -3 * 19685);

  const Scenario scenario{"WriteFb",
                          [&] {
                            WriteBytes(path, kOriginal);
                            workspace.emplace(files);
                            ASSERT_TRUE(workspace->ReadFb(path).ok());
                            workspace->Table().SetCell(1, 2, "12");
                            workspace->Table().SetCell(3, 5, "-3");
                          },
                          [&] {
                            const auto written = workspace->WriteFb(path);
                            return written.ok() ? Status(Done{}) : Status(written.failure());
                          },
                          [&](const Status& result, std::optional<CallKind> /*hit*/) {
                            const auto bytes = ReadBytes(path);
                            if (result.ok()) {
                              EXPECT_EQ(bytes, expected);
                              return;
                            }
                            EXPECT_EQ(OutsideTheArea(bytes), OutsideTheArea(kOriginal));
                            EXPECT_EQ(workspace->Table().Cell(1, 2), "12");
                            // Writing again completes, or is refused because the failed write broke
                            // off and left the area unknown; it never makes things worse.
                            const auto again = workspace->WriteFb(path);
                            if (again.ok()) {
                              EXPECT_EQ(ReadBytes(path), expected);
                            } else {
                              EXPECT_EQ(result.failure().kind, FailureKind::CannotWrite);
                              EXPECT_EQ(again.failure().kind, FailureKind::WriteUnfinished);
                              EXPECT_EQ(ReadBytes(path), bytes);
                            }
                            // A write that broke off left its journal, from which the next read
                            // completes it; no journal stays.
                            EXPECT_TRUE(FbWorkspace().ReadFb(path).ok());
                            EXPECT_EQ(ReadBytes(path), expected);
                            EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.3do"});
                          },
                          {},
                          {WriteJournalPath(path), dir.Path()}};
  const Tally tally = RunWithEveryFault(files, scenario);
  EXPECT_GT(tally.failedAt.count("write"), 0u);
  EXPECT_GT(tally.failedAt.count("flush"), 0u);
  EXPECT_GT(tally.failedAt.count("close"), 0u);
}

FbTable TwoRowTable() {
  FbTable table(3);
  for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
    table.SetCell(1, column, std::to_string(column));
    table.SetCell(2, column, "-" + std::to_string(column) + ".25");
  }
  return table;
}

const std::string kExportedText =
    "002.0 003.0 004.0 005.0 \r\n"
    "-002.3 -003.3 -004.3 -005.3 \r\n";

struct ExportCase {
  const char* name;
  bool earlierFile;     // an earlier file at the target, to be left whole by a failure
  bool throughLink;     // the path chosen is a symbolic link, in another folder, to the target
  bool staleTemporary;  // an export broken off long ago left its temporary file beside the target
};

TEST(FaultInjection, AnExportEndsWithTheFileOrLeavesTheEarlierOneAndNoTemporaryFile) {
  const FbTable table = TwoRowTable();
  const ExportCase cases[] = {
      {"ExportFb over an earlier file", true, false, false},
      {"ExportFb to a new file", false, false, false},
      {"ExportFb over an earlier file, beside a stale temporary file", true, false, true},
      {"ExportFb through a symbolic link to an earlier file", true, true, false},
      {"ExportFb through a symbolic link to no file yet", false, true, false},
  };
  for (const ExportCase& c : cases) {
    if (c.throughLink && !testing::MakesSymbolicLinks()) continue;
    const TempDir dir;
    std::filesystem::create_directory(dir.Path() / "files");
    const auto target = dir.Path() / "files" / "track.fb";
    const auto path = c.throughLink ? dir.Path() / "link.fb" : target;
    if (c.throughLink) std::filesystem::create_symlink(target, path);
    const auto stale = target.parent_path() / ".kerbwise-0123456789abcdef.tmp";
    const std::vector<std::uint8_t> earlier{'o', 'l', 'd', '\r', '\n'};
    FaultyFileAccess files;
    const Scenario scenario{
        c.name,
        [&] {
          std::filesystem::remove(target);
          if (c.earlierFile) WriteBytes(target, earlier);
          if (c.staleTemporary) {
            WriteBytes(stale, {'x'});
            std::filesystem::last_write_time(
                stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
          }
        },
        [&] { return ExportFb(files, path, table); },
        [&](const Status& result, std::optional<CallKind> hit) {
          // Tidying up stale temporary files may fail; the export does not.
          if (hit == CallKind::ListFolder || hit == CallKind::Remove) {
            EXPECT_TRUE(result.ok());
          }
          // A failure to flush the folder comes after the rename: the text is in place.
          const bool inPlace =
              result.ok() || result.failure().kind == FailureKind::ExportNotDurable;
          if (!result.ok()) {
            EXPECT_EQ(result.failure().kind, hit == CallKind::FlushFolder
                                                 ? FailureKind::ExportNotDurable
                                                 : FailureKind::CannotExport);
          }
          if (inPlace) {
            EXPECT_EQ(testing::ReadText(target), kExportedText);
          } else if (c.earlierFile) {
            EXPECT_EQ(ReadBytes(target), earlier);
          }
          if (c.throughLink) {
            EXPECT_TRUE(std::filesystem::is_symlink(path));
            EXPECT_EQ(dir.Names(), (std::vector<std::string>{"files", "link.fb"}));
          }
          if (c.staleTemporary && result.ok() && hit != CallKind::ListFolder &&
              hit != CallKind::Remove) {
            EXPECT_FALSE(std::filesystem::exists(stale));
          }
          std::vector<std::string> left = dir.Names("files");
          std::erase(left, PathText(stale.filename()));
          EXPECT_EQ(left, inPlace || c.earlierFile ? std::vector<std::string>{"track.fb"}
                                                   : std::vector<std::string>{});
        },
        {CallKind::ListFolder, CallKind::Remove}};
    const Tally tally = RunWithEveryFault(files, scenario);
    EXPECT_GT(tally.failedAt.count("rename"), 0u);
    EXPECT_GT(tally.failedAt.count("flush folder"), 0u);
    if (c.earlierFile) {
      EXPECT_GT(tally.failedAt.count("permissions"), 0u);
      EXPECT_GT(tally.failedAt.count("set permissions"), 0u);
    }
  }
}

// A character device is written in order, never through a temporary file.
TEST(FaultInjection, AnExportIntoADeviceReportsEveryFault) {
  const FbTable table = TwoRowTable();
  FaultyFileAccess files;
  const Scenario scenario{"ExportFb into the null device", [] {},
                          [&] { return ExportFb(files, testing::kNullDevice, table); },
                          [](const Status& result, std::optional<CallKind> /*hit*/) {
                            if (!result.ok()) {
                              EXPECT_EQ(result.failure().kind, FailureKind::CannotExport);
                            }
                          }};
  const Tally tally = RunWithEveryFault(files, scenario);
  EXPECT_GT(tally.failedAt.count("write"), 0u);
  EXPECT_GT(tally.failedAt.count("close"), 0u);
}

// Temporary names are drawn at random, with no cap on the tries: a name already taken only
// makes the export draw another.
TEST(FaultInjection, AnExportWhoseTemporaryNameIsTakenDrawsAnother) {
  const TempDir dir;
  const auto path = dir.Path() / "track.fb";
  FaultyFileAccess files;
  files.Arm({});
  ASSERT_TRUE(ExportFb(files, path, TwoRowTable()).ok());
  const auto calls = files.Calls();
  const auto create = std::find(calls.begin(), calls.end(), CallKind::Open);
  ASSERT_NE(create, calls.end());
  std::filesystem::remove(path);

  files.Arm(
      {static_cast<int>(create - calls.begin()) + 1, FaultEffect::Error, std::errc::file_exists});
  ASSERT_TRUE(ExportFb(files, path, TwoRowTable()).ok());
  EXPECT_EQ(files.Hit(), CallKind::Open);
  EXPECT_EQ(std::count(files.Calls().begin(), files.Calls().end(), CallKind::Open), 2);
  EXPECT_EQ(testing::ReadText(path), kExportedText);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"track.fb"});
}

// A read of a file of `bytes` after a read of another file, with every fault at each call.
void ReadWithEveryFault(const char* name, const std::vector<std::uint8_t>& bytes) {
  const TempDir dir;
  const auto first = dir.Write("first.3do", TrackObjectFile().FbBlock(SampleRecordWords(1)).bytes);
  const auto path = dir.Write("track.3do", bytes);
  FaultyFileAccess files;
  std::optional<FbWorkspace> workspace;
  const Scenario scenario{name,
                          [&] {
                            workspace.emplace(files);
                            ASSERT_TRUE(workspace->ReadFb(first).ok());
                          },
                          [&] {
                            const auto count = workspace->ReadFb(path);
                            return count.ok() ? Status(Done{}) : Status(count.failure());
                          },
                          [&](const Status& result, std::optional<CallKind> /*hit*/) {
                            const FbTable& table = workspace->Table();
                            if (result.ok()) {
                              EXPECT_EQ(table.RowCount(), 4);
                              EXPECT_EQ(table.Cell(3, 5), "-43");
                              EXPECT_TRUE(testing::HoldsTheBlockOf(*workspace, path));
                            } else {
                              EXPECT_EQ(table.RowCount(), 2);
                              EXPECT_EQ(table.Cell(1, 5), "-41");
                              EXPECT_TRUE(testing::HoldsTheBlockOf(*workspace, first));
                            }
                          },
                          {CallKind::Close}};
  RunWithEveryFault(files, scenario);
}

TEST(FaultInjection, AReadFillsTheTableOrChangesNothing) {
  constexpr std::size_t kFirstRead = ScanTuning::kDefaultFirstReadWords * 4;
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } files[] = {
      {"ReadFb", kOriginal},
      // The marker lies just below the scan's first read from the end, so that the record area
      // is read on its own once the marker is found.
      {"ReadFb of a block whose record area is read on its own",
       TrackObjectFile().Fill(100).FbBlock(SampleRecordWords(3)).Fill(kFirstRead - 52).bytes},
  };
  for (const auto& file : files) ReadWithEveryFault(file.name, file.bytes);
}

TEST(FaultInjection, ATrackLengthLoadsOrStaysAsItWas) {
  const TempDir dir;
  const auto first = dir.Write("first.trk", testing::TrackFile(5 * 19685).bytes);
  const auto path = dir.Write("track.trk", testing::TrackFile(700 * 19685).bytes);
  FaultyFileAccess files;
  std::optional<FbWorkspace> workspace;
  const Scenario scenario{"LoadTrackLength",
                          [&] {
                            workspace.emplace(files);
                            ASSERT_TRUE(workspace->LoadTrackLength(first).ok());
                          },
                          [&] { return workspace->LoadTrackLength(path); },
                          [&](const Status& result, std::optional<CallKind> /*hit*/) {
                            EXPECT_EQ(workspace->TrackLengthMetres(), result.ok() ? 700 : 5);
                          },
                          {CallKind::Close}};
  RunWithEveryFault(files, scenario);
}

}  // namespace
}  // namespace kerbwise
