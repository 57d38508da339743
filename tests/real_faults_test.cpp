// The faults of a real file system, on real files: each case ends in a failure of the expected
// kind, with a message that says what happened, and leaves the file as it was.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sstream>

#include "common/result.h"
#include "support/byte_image.h"
#include "support/child_process.h"
#include "support/interrupted_write.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "trackfiles/write_journal.h"
#include "workspace/failure_message.h"
#include "workspace/fb_text_export.h"
#include "workspace/fb_workspace.h"

namespace kerbwise {
namespace {

using testing::ByteImage;
using testing::ReadBytes;
using testing::TempDir;
using testing::TrackFile;
using testing::TrackObjectFile;
using testing::WriteBytes;

// What a case ended in: the failure's kind and message, and the file that must be unchanged.
struct Outcome {
  // Starts as false, so an Outcome that nobody filled in reads as a failure. On success kind and
  // message keep their empty values and tell nothing, so look at ok first.
  bool ok = false;
  FailureKind kind{};
  std::string message;
  std::filesystem::path file;                       // empty: nothing to compare
  std::optional<std::vector<std::uint8_t>> before;  // nothing: the file must not exist
};

// Takes a Result of whatever value type and keeps only success or the failure, with the text
// FailureMessage makes of it, so that reads, writes and exports end in one form the tests can
// compare. The defaults leave the file empty, which turns the comparison off. A path given without
// `before` is a different thing: it demands that nothing exists at that path afterwards.
template <typename T>
Outcome OutcomeOf(const Result<T, Failure>& result, std::filesystem::path file = {},
                  std::optional<std::vector<std::uint8_t>> before = {}) {
  Outcome outcome{result.ok(), {}, {}, std::move(file), std::move(before)};
  if (!result.ok()) {
    outcome.kind = result.failure().kind;
    outcome.message = FailureMessage(result.failure());
  }
  return outcome;
}

// Runs `body` as a user without privileges, so that file permissions hold even when the tests
// run as root: in a child process that gives up root, sending back the failure it ended in.
Outcome AsUnprivilegedUser(const std::function<Outcome()>& body) {
  // Root passes the permission checks on files, so only root needs the child; any other user runs
  // `body` right here. What `body` changes in memory may therefore be lost with the child, and a
  // caller must rely on the returned Outcome and on the files alone.
  if (geteuid() != 0) return body();
  const std::string reply = testing::InChildProcess([&] {
    // Going on as root would let the forbidden access succeed. _exit ends the child without
    // running the exit handlers and static destructors that belong to the test process.
    if (!testing::BecomeNobody()) _exit(2);
    const Outcome outcome = body();
    // The reply is the success flag, the kind as a number and the message, parted by single
    // blanks, such as "0 3 The file ...". The file and its earlier bytes are not sent, so callers
    // set them on the Outcome they get back.
    return std::to_string(outcome.ok) + " " + std::to_string(static_cast<int>(outcome.kind)) + " " +
           outcome.message;
  });
  Outcome outcome;
  std::istringstream in(reply);
  int kind = 0;
  in >> outcome.ok >> kind;
  // Drops the one blank before the message. The getline below ends at a NUL byte instead of a line
  // break, so a message of several lines arrives whole.
  in.get();
  outcome.kind = static_cast<FailureKind>(kind);
  std::getline(in, outcome.message, '\0');
  return outcome;
}

// Record k holds 10 + k, 20 + k, 30 + k and -1, each times 19685. Records(2) is thus 10, 20, 30,
// -1, 11, 21, 31, -1 in that unit. None of these words equals 16, so no record can pass for the
// marker of a block.
std::vector<std::int32_t> Records(int count) {
  std::vector<std::int32_t> words;
  for (int k = 0; k < count; ++k) {
    words.insert(words.end(), {(10 + k) * 19685, (20 + k) * 19685, (30 + k) * 19685, -19685});
  }
  return words;
}

// Two records at byte 24 to 55 of a 68-byte file.
const std::vector<std::uint8_t> kTrackObject =
    TrackObjectFile().Fill(12).FbBlock(Records(2)).Fill(12).bytes;

// Reads a good track object file into a workspace, edits a cell, lets `meanwhile` do to the
// file what another program might, then writes.
Outcome WriteAfter(const TempDir& dir,
                   const std::function<void(const std::filesystem::path&)>& meanwhile) {
  const auto path = dir.Write("track.3do", kTrackObject);
  FbWorkspace workspace;
  EXPECT_TRUE(workspace.ReadFb(path).ok());
  // Row 1, column 2 is the first value of the first record, the word at bytes 24 to 27. It held
  // 10, so the edit is a real change that a write would have to store.
  workspace.Table().SetCell(1, 2, "55");
  meanwhile(path);
  // Taken after `meanwhile`, because the file must stay as the other program left it, not as it
  // was first read. A missing file, a folder or a pipe gives nothing; the check for a regular file
  // also keeps ReadBytes from waiting on a pipe. With the path set and nothing in `before`, the
  // test then demands that nothing is there, so the cases that put a folder or a pipe there clear
  // the file.
  const auto before = std::filesystem::is_regular_file(path)
                          ? std::optional<std::vector<std::uint8_t>>(ReadBytes(path))
                          : std::nullopt;
  Outcome outcome = OutcomeOf(workspace.WriteFb(path), path, before);
  // Checked for each kind of refusal: the message for a changed block tells the user that the
  // edits are still in the grid, so a failed write must not reset the table.
  EXPECT_EQ(workspace.Table().Cell(1, 2), "55") << "the edit is lost";
  return outcome;
}

// Removing the old file first makes the path name a new one. WriteBytes without the removal stands
// for a change made in place.
void Replace(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::remove(path);
  WriteBytes(path, bytes);
}

// The image is both what is written and what must be there afterwards, since a read that fails may
// not touch the file.
Outcome ReadFbOf(const TempDir& dir, const ByteImage& image) {
  const auto path = dir.Write("track.3do", image.bytes);
  return OutcomeOf(FbWorkspace().ReadFb(path), path, image.bytes);
}

Outcome LoadTrackLengthOf(const TempDir& dir, const ByteImage& image) {
  const auto path = dir.Write("track.trk", image.bytes);
  return OutcomeOf(FbWorkspace().LoadTrackLength(path), path, image.bytes);
}

// An ordinary open of this pipe would wait, for a writer when reading and for a reader when
// writing. The alarm is still running when this returns: the body of RealFaultTest cancels it, and
// a test of another kind that used this pipe would have to do so itself.
std::filesystem::path NamedPipe(const TempDir& dir) {
  const auto path = dir.Path() / "pipe.3do";
  EXPECT_EQ(mkfifo(path.c_str(), 0666), 0);
  // Should anything wait on the pipe, the test process ends instead of hanging.
  alarm(30);
  return path;
}

// Size 2 gives rows 0 and 1, and values go into row 1 only. Each column from kFirstValueColumn up
// is filled, so the row has no blank value.
FbTable OneRowTable() {
  FbTable table(2);
  for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
    table.SetCell(1, column, "1");
  }
  return table;
}

// Compares no file by itself. A case with something to compare sets the file and its earlier bytes
// on the Outcome returned.
Outcome ExportTo(const std::filesystem::path& path) {
  return OutcomeOf(ExportFb(SystemFileAccess(), path, OneRowTable()));
}

// `provoke` gets an empty folder of its own, brings about the fault and returns what it ended in.
// Each of the phrases must occur in the message, in whatever order. The name becomes part of the
// test's name, so it must be letters and digits and must not occur twice in one instantiation.
struct RealFaultCase {
  std::string name;
  std::function<Outcome(const TempDir&)> provoke;
  FailureKind kind;
  std::vector<std::string> phrases;
};

// Without this, GoogleTest would print a failing case as raw bytes.
void PrintTo(const RealFaultCase& c, std::ostream* out) { *out << c.name; }

class RealFaultTest : public ::testing::TestWithParam<RealFaultCase> {};

TEST_P(RealFaultTest, FailsWithItsOwnMessageAndLeavesTheFileAsItWas) {
  const TempDir dir;
  const Outcome outcome = GetParam().provoke(dir);
  // Cancels the alarm of the pipe cases before the first assertion can leave the test. An alarm
  // belongs to the whole process and would otherwise end some later test.
  alarm(0);
  ASSERT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.kind, GetParam().kind);
  for (const auto& phrase : GetParam().phrases) {
    EXPECT_NE(outcome.message.find(phrase), std::string::npos)
        << outcome.message << "\nlacks: " << phrase;
  }
  if (!outcome.file.empty()) {
    if (outcome.before) {
      EXPECT_EQ(ReadBytes(outcome.file), *outcome.before);
    } else {
      EXPECT_FALSE(std::filesystem::exists(outcome.file));
    }
  }
}

const std::string kNotChanged = "The file was not changed.";
const std::string kBlockChanged = "was changed by another program since it was read";

// Each case starts from a workspace that has read a good file, and three kinds of failure come
// out. It is CannotOpen when the path can't be opened for the write as a regular file,
// NotTrackObjectFile when another kind of file lies there, and BlockChanged when it still counts
// as a track object file but its block is no longer the one read.
INSTANTIATE_TEST_SUITE_P(
    BetweenReadAndWrite, RealFaultTest,
    ::testing::Values(
        RealFaultCase{"ReadOnly",
                      [](const TempDir& dir) {
                        const auto path = dir.Write("track.3do", kTrackObject);
                        FbWorkspace workspace;
                        EXPECT_TRUE(workspace.ReadFb(path).ok());
                        workspace.Table().SetCell(1, 2, "55");
                        // Everyone may still read the file and nobody may write it, so it is the
                        // opening for writing that fails. The read above comes first and is not
                        // part of what is refused.
                        std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::group_read |
                                                               std::filesystem::perms::others_read);
                        Outcome outcome =
                            AsUnprivilegedUser([&] { return OutcomeOf(workspace.WriteFb(path)); });
                        outcome.file = path;
                        outcome.before = kTrackObject;
                        return outcome;
                      },
                      FailureKind::CannotOpen,
                      {"could not be opened: you do not have permission", "it may be read-only",
                       kNotChanged}},
        RealFaultCase{"Deleted",
                      [](const TempDir& dir) {
                        // With the file gone `before` is nothing, so the test also demands that
                        // the write has not made the file anew.
                        return WriteAfter(dir,
                                          [](const auto& path) { std::filesystem::remove(path); });
                      },
                      FailureKind::CannotOpen,
                      {"could not be opened: there is no file of that name", kNotChanged,
                       "Choose the file again"}},
        RealFaultCase{"CutInsideTheRecords",
                      [](const TempDir& dir) {
                        // 40 bytes keep the marker, the count and the first record at 24 to 39,
                        // and lose the second record at 40 to 55. The count now promises more than
                        // the file holds.
                        return WriteAfter(
                            dir, [](const auto& path) { std::filesystem::resize_file(path, 40); });
                      },
                      FailureKind::BlockChanged,
                      {kBlockChanged, "Read the file again"}},
        RealFaultCase{"CutBeforeTheMarker",
                      [](const TempDir& dir) {
                        // The first four bytes, by which a track object file is known, survive.
                        // That is why the failure is a changed block and not a file of the wrong
                        // kind.
                        return WriteAfter(
                            dir, [](const auto& path) { std::filesystem::resize_file(path, 6); });
                      },
                      FailureKind::BlockChanged,
                      {kBlockChanged}},
        RealFaultCase{"ReplacedByAnotherTrackObjectFile",
                      [](const TempDir& dir) {
                        return WriteAfter(dir, [](const auto& path) {
                          auto other = Records(2);
                          // Word 5 is the second value of the second record, at bytes 44 to 47.
                          // Size, marker and count stay the same, so only a comparison of the
                          // values can tell the files apart.
                          other[5] += 1;
                          Replace(path, TrackObjectFile().Fill(12).FbBlock(other).Fill(12).bytes);
                        });
                      },
                      FailureKind::BlockChanged,
                      {kBlockChanged, "edits are still in the grid"}},
        RealFaultCase{"ReplacedByOneWithTheBlockElsewhere",
                      [](const TempDir& dir) {
                        return WriteAfter(dir, [](const auto& path) {
                          // The same records in a file of the same 68 bytes, but 8 more bytes of
                          // fill move them from 24 to 32. Values written at the old place would
                          // overwrite the marker and the count, now at 24 to 31.
                          Replace(path,
                                  TrackObjectFile().Fill(20).FbBlock(Records(2)).Fill(4).bytes);
                        });
                      },
                      FailureKind::BlockChanged,
                      {kBlockChanged}},
        RealFaultCase{"ChangedInPlaceByAnotherProgram",
                      [](const TempDir& dir) {
                        return WriteAfter(dir, [](const auto& path) {
                          auto bytes = kTrackObject;
                          // Byte 50 lies in the third value of the second record, at 48 to 51. The
                          // XOR flips one bit, so the byte is sure to differ whatever it held.
                          bytes[50] ^= 0x40;
                          WriteBytes(path, bytes);
                        });
                      },
                      FailureKind::BlockChanged,
                      {kBlockChanged}},
        RealFaultCase{"ReplacedByATrackFile",
                      [](const TempDir& dir) {
                        return WriteAfter(dir, [](const auto& path) {
                          Replace(path, TrackFile(19685).Fill(56).bytes);
                        });
                      },
                      FailureKind::NotTrackObjectFile,
                      {"This is not a Track .3do file!"}},
        RealFaultCase{"ReplacedByAFolder",
                      [](const TempDir& dir) {
                        Outcome outcome = WriteAfter(dir, [](const auto& path) {
                          std::filesystem::remove(path);
                          std::filesystem::create_directory(path);
                        });
                        // WriteAfter has set the path with no earlier bytes, which would demand
                        // that nothing is there. The folder is there, so the comparison is turned
                        // off.
                        outcome.file.clear();
                        return outcome;
                      },
                      FailureKind::CannotOpen,
                      {"it is a folder, not a file", kNotChanged}},
        RealFaultCase{"ReplacedByANamedPipe",
                      [](const TempDir& dir) {
                        Outcome outcome = WriteAfter(dir, [](const auto& path) {
                          std::filesystem::remove(path);
                          EXPECT_EQ(mkfifo(path.c_str(), 0666), 0);
                          // The pipe is made here and not by NamedPipe, because it has to take the
                          // file's place after the read, so the guard against hanging is set here
                          // too.
                          alarm(30);
                        });
                        // The pipe stays at the path, so, as with the folder, there must be no
                        // demand that the path is empty.
                        outcome.file.clear();
                        return outcome;
                      },
                      FailureKind::CannotOpen,
                      {"not a regular file", "named pipe", kNotChanged}}),
    [](const auto& test) { return test.param.name; });

// These cases export the same one-row table and differ only in where it goes. On Linux /dev/full
// can be opened but answers writes with ENOSPC, which gives a full disk without filling one.
INSTANTIATE_TEST_SUITE_P(
    Export, RealFaultTest,
    ::testing::Values(
        RealFaultCase{"DeviceWithNoSpaceLeft",
                      [](const TempDir&) { return ExportTo("/dev/full"); },
                      FailureKind::CannotExport,
                      {"\"/dev/full\"", "could not be exported", "no space left on the disk",
                       "Free some space"}},
        RealFaultCase{"IntoAFolderThatDoesNotExist",
                      [](const TempDir& dir) {
                        const auto path = dir.Path() / "none" / "t.fb";
                        Outcome outcome = ExportTo(path);
                        // No earlier bytes are set, so the file must not exist afterwards. The
                        // empty listing below shows that the missing folder was not created
                        // either.
                        outcome.file = path;
                        EXPECT_TRUE(dir.Names().empty());
                        return outcome;
                      },
                      FailureKind::CannotExport,
                      {"/none\" does not exist", "Choose a folder"}},
        RealFaultCase{"OverAFolder",
                      [](const TempDir& dir) {
                        std::filesystem::create_directory(dir.Path() / "t.fb");
                        Outcome outcome = ExportTo(dir.Path() / "t.fb");
                        // Shows that the export did not put its file, or a temporary one, inside
                        // the folder of that name.
                        EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "t.fb"));
                        return outcome;
                      },
                      FailureKind::CannotExport,
                      {"it is a folder, not a file"}},
        RealFaultCase{"IntoAFolderThatCannotBeWritten",
                      [](const TempDir& dir) {
                        const auto folder = dir.Path() / "locked";
                        std::filesystem::create_directory(folder);
                        const auto path = folder / "t.fb";
                        WriteBytes(path, {'o', 'l', 'd'});
                        // The old file is written before this, since a test that does not run as
                        // root could not create it afterwards. Only the write permissions go: the
                        // folder can still be entered, so the old file can be read back and
                        // compared.
                        std::filesystem::permissions(folder,
                                                     std::filesystem::perms::owner_write |
                                                         std::filesystem::perms::group_write |
                                                         std::filesystem::perms::others_write,
                                                     std::filesystem::perm_options::remove);
                        Outcome outcome = AsUnprivilegedUser([&] { return ExportTo(path); });
                        outcome.file = path;
                        outcome.before = {{'o', 'l', 'd'}};
                        return outcome;
                      },
                      FailureKind::CannotExport,
                      {"not allowed to write there", "earlier file at that place was left"}},
        RealFaultCase{"OverAReadOnlyFile",
                      [](const TempDir& dir) {
                        // Anyone may write into the folder, so only the file itself says no.
                        const auto folder = dir.Path() / "open";
                        std::filesystem::create_directory(folder);
                        std::filesystem::permissions(folder, std::filesystem::perms::all);
                        const auto path = folder / "t.fb";
                        WriteBytes(path, {'o', 'l', 'd'});
                        // Renaming a new file over this one would need write permission on the
                        // folder alone, and so would replace a read-only file without complaint.
                        // The case holds the export to the permissions of the file itself.
                        std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::group_read |
                                                               std::filesystem::perms::others_read);
                        Outcome outcome = AsUnprivilegedUser([&] { return ExportTo(path); });
                        outcome.file = path;
                        outcome.before = {{'o', 'l', 'd'}};
                        // A single name means that the refused export left no temporary file
                        // behind.
                        EXPECT_EQ(dir.Names("open"), std::vector<std::string>{"t.fb"});
                        return outcome;
                      },
                      FailureKind::CannotExport,
                      {"not allowed to write there", "may be read-only",
                       "earlier file at that place was left"}},
        RealFaultCase{"ToANamedPipeNobodyReads",
                      [](const TempDir& dir) { return ExportTo(NamedPipe(dir)); },
                      FailureKind::CannotExport,
                      {"nothing is taking data from it", "named pipe"}},
        RealFaultCase{
            "ThroughLinksInACircle",
            [](const TempDir& dir) {
              // A link's relative target is looked up in the link's own folder, so a.fb leads to
              // b.fb and back until the system gives up. There are no bytes to compare; instead
              // both links must remain, with nothing beside them.
              std::filesystem::create_symlink("b.fb", dir.Path() / "a.fb");
              std::filesystem::create_symlink("a.fb", dir.Path() / "b.fb");
              Outcome outcome = ExportTo(dir.Path() / "a.fb");
              EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.fb", "b.fb"}));
              return outcome;
            },
            FailureKind::CannotExport,
            {"could not be exported", "symbolic links", "earlier file at that place was left"}},
        RealFaultCase{"ThroughALinkToAFolder",
                      [](const TempDir& dir) {
                        std::filesystem::create_directory(dir.Path() / "folder");
                        // The export must judge what the link leads to. It may neither replace the
                        // link by a file nor write into the folder behind it, and the two checks
                        // below cover one each.
                        std::filesystem::create_symlink("folder", dir.Path() / "t.fb");
                        Outcome outcome = ExportTo(dir.Path() / "t.fb");
                        EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "t.fb"));
                        EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "folder"));
                        return outcome;
                      },
                      FailureKind::CannotExport,
                      {"it is a folder, not a file"}}),
    [](const auto& test) { return test.param.name; });

// Linux lets a folder be opened for reading and fails only when its bytes are read, so the refusal
// can't rest on the open alone. Cases with a folder or a pipe give no file to compare, as these
// have no bytes to hold against earlier ones.
INSTANTIATE_TEST_SUITE_P(
    Read, RealFaultTest,
    ::testing::Values(
        RealFaultCase{
            "FbFromAFolder",
            [](const TempDir& dir) { return OutcomeOf(FbWorkspace().ReadFb(dir.Path())); },
            FailureKind::CannotOpen,
            {"a folder, a named pipe or a device", kNotChanged}},
        RealFaultCase{
            "TrackLengthFromAFolder",
            [](const TempDir& dir) { return OutcomeOf(FbWorkspace().LoadTrackLength(dir.Path())); },
            FailureKind::CannotOpen,
            {"a folder, a named pipe or a device"}},
        RealFaultCase{
            "FbFromANamedPipe",
            [](const TempDir& dir) { return OutcomeOf(FbWorkspace().ReadFb(NamedPipe(dir))); },
            FailureKind::CannotOpen,
            {"not a regular file", "named pipe", kNotChanged}},
        RealFaultCase{"TrackLengthFromANamedPipe",
                      [](const TempDir& dir) {
                        return OutcomeOf(FbWorkspace().LoadTrackLength(NamedPipe(dir)));
                      },
                      FailureKind::CannotOpen,
                      {"not a regular file", "named pipe"}},
        RealFaultCase{"FbFromAMissingFile",
                      [](const TempDir& dir) {
                        // The path is given without earlier bytes: a read of a missing file must
                        // not create it.
                        return OutcomeOf(FbWorkspace().ReadFb(dir.Path() / "none.3do"),
                                         dir.Path() / "none.3do");
                      },
                      FailureKind::CannotOpen,
                      {"there is no file of that name"}},
        RealFaultCase{"TrackLengthFromAFileYouMayNotRead",
                      [](const TempDir& dir) {
                        const auto path = dir.Write("track.trk", TrackFile(19685).bytes);
                        // Only writing is left, and only to the owner. Reading is thus refused to
                        // the child's user and also to an ordinary user who runs the tests and
                        // owns the file.
                        std::filesystem::permissions(path, std::filesystem::perms::owner_write);
                        Outcome outcome = AsUnprivilegedUser(
                            [&] { return OutcomeOf(FbWorkspace().LoadTrackLength(path)); });
                        outcome.file = path;
                        outcome.before = TrackFile(19685).bytes;
                        return outcome;
                      },
                      FailureKind::CannotOpen,
                      {"you do not have permission", kNotChanged}}),
    [](const auto& test) { return test.param.name; });

const std::string kNoBlock = "holds no FB block that can be edited";

// The image is copied into the lambda because the case runs long after this function has returned.
// Each image has the marker 16 right behind the file's first four bytes, then the count, then the
// words of the area.
RealFaultCase BadCount(const char* name, ByteImage image) {
  return {name,
          [image](const TempDir& dir) { return ReadFbOf(dir, image); },
          FailureKind::NoFbBlock,
          {kNoBlock, "positive multiple of 4", "at most 8192"}};
}

// Each count breaks as few rules as it can, so that no other check hides the one meant. -4,
// INT32_MIN, 0 and INT32_MAX - 3 = 2147483644 are all multiples of 4. 6 has 8 words behind it,
// enough for its area. 8196 is the next multiple of 4 above 8192 and its words are all there, so
// only the limit refuses it. 12 is a good count with just 8 words behind it.
INSTANTIATE_TEST_SUITE_P(
    Counts, RealFaultTest,
    ::testing::Values(
        BadCount("Negative", TrackObjectFile().Word(16).Word(-4).Words(Records(1))),
        BadCount("MostNegative", TrackObjectFile().Word(16).Word(INT32_MIN).Words(Records(1))),
        BadCount("Zero", TrackObjectFile().Word(16).Word(0).Words(Records(1))),
        BadCount("NotAMultipleOfFour", TrackObjectFile().Word(16).Word(6).Words(Records(2))),
        BadCount("AboveTheLargest",
                 TrackObjectFile().Word(16).Word(8196).Words(std::vector<std::int32_t>(8196, 1))),
        BadCount("AreaPastTheEnd", TrackObjectFile().Word(16).Word(12).Words(Records(2))),
        // 2^30 words are 2^32 bytes: an offset of 32 bits would wrap round to the block.
        BadCount("AreaOverflowsAnOffset",
                 TrackObjectFile().Word(16).Word(1 << 30).Words(Records(2))),
        BadCount("LargestWord", TrackObjectFile().Word(16).Word(INT32_MAX - 3).Words(Records(2)))),
    [](const auto& test) { return test.param.name; });

// Files of 0 to 11 bytes: the first bytes of a good file of each kind, cut short.
std::vector<RealFaultCase> ShortFiles() {
  std::vector<RealFaultCase> cases;
  for (std::size_t size = 0; size < 12; ++size) {
    // A track object file is known by its first four bytes. Sizes 0 to 3 are therefore the wrong
    // kind of file, while 4 to 11 are the right kind with nothing but fill after those bytes,
    // hence no block.
    ByteImage object{{kTrackObject.begin(), kTrackObject.begin() + size}};
    cases.push_back({"TrackObjectFileOf" + std::to_string(size) + "Bytes",
                     [object](const TempDir& dir) { return ReadFbOf(dir, object); },
                     size < 4 ? FailureKind::NotTrackObjectFile : FailureKind::NoFbBlock,
                     {size < 4 ? "This is not a Track .3do file!" : kNoBlock}});
    // A track file is known by its first 8 bytes and has its length in the next four. Sizes 0 to 7
    // fail as the wrong kind, and 8 to 11 cut into the length. The lambdas copy their images,
    // since these locals end with each turn of the loop.
    const auto track = TrackFile(19685).bytes;
    ByteImage head{{track.begin(), track.begin() + size}};
    cases.push_back({"TrackFileOf" + std::to_string(size) + "Bytes",
                     [head](const TempDir& dir) { return LoadTrackLengthOf(dir, head); },
                     size < 8 ? FailureKind::NotTrackFile : FailureKind::TrackLengthMissing,
                     {size < 8 ? "This is not a .trk file!" : "ends before its track length"}});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ShortFiles, RealFaultTest, ::testing::ValuesIn(ShortFiles()),
                         [](const auto& test) { return test.param.name; });

// A disk chosen as the export's file is refused, never written. The device node names a
// block device of the range kept for local use, which no driver here serves, so that nothing
// could be written to it even by mistake.
TEST(RealFaults, ExportRefusesADisk) {
  const TempDir dir;
  const auto path = dir.Path() / "disk.fb";
  // Making a device node takes privileges that an ordinary user or a container may lack, so a
  // refusal skips the test and does not fail it.
  if (mknod(path.c_str(), S_IFBLK | 0600, makedev(242, 0)) != 0) {
    GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
  }
  const Outcome outcome = ExportTo(path);
  ASSERT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.kind, FailureKind::CannotExport);
  EXPECT_NE(outcome.message.find("not a regular file"), std::string::npos) << outcome.message;
  // The node is still there and no temporary file lies beside it.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"disk.fb"});
}

// A disk of the test's own, mounted read-only where only a child process sees it, so that
// nothing of it outlives the test.
TEST(RealFaults, AnExportOntoADiskThatCannotBeWrittenToSaysToChooseAnotherFolder) {
  const TempDir dir;
  const auto folder = dir.Path() / "disk";
  std::filesystem::create_directory(folder);
  // The return type is spelled out because the lambda returns both strings and a literal. The
  // child only reports in text, and the parent does the skipping and checking, since an assertion
  // made in the child would not count in the parent's results.
  const std::string reply = testing::InChildProcess([&]() -> std::string {
    // The order matters. The child first gets a mount namespace of its own, then makes all mounts
    // in it private so that nothing spreads back to the parent's, and only then mounts the disk.
    // The first step that fails ends the chain, so errno below is that step's.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("kerbwise-test", folder.c_str(), "tmpfs", MS_RDONLY, nullptr) != 0) {
      return std::string("no disk of its own can be mounted here: ") + std::strerror(errno);
    }
    const Outcome outcome = ExportTo(folder / "t.fb");
    // This word can't match the number expected below, so an export that succeeds fails the test.
    if (outcome.ok) return "exported";
    return std::to_string(static_cast<int>(outcome.kind)) + " " + outcome.message;
  });
  if (reply.starts_with("no disk")) GTEST_SKIP() << reply;
  // The blank after the number belongs to the comparison: without it a kind 1 would also match a
  // reply that starts with 12.
  EXPECT_TRUE(reply.starts_with(std::to_string(static_cast<int>(FailureKind::CannotExport)) + " "))
      << reply;
  for (const char* phrase : {"it lies on a disk that cannot be written to",
                             "Choose a folder on a disk that can be written to"}) {
    EXPECT_NE(reply.find(phrase), std::string::npos) << reply << "\nlacks: " << phrase;
  }
  EXPECT_EQ(reply.find("Copy the file"), std::string::npos) << reply;
}

// The values a write that was cut short meant for the two records of kTrackObject.
std::vector<std::int32_t> CutShortWords() {
  auto words = Records(2);
  for (auto& word : words) word += 100 * 19685;
  return words;
}

INSTANTIATE_TEST_SUITE_P(
    Journal, RealFaultTest,
    ::testing::Values(RealFaultCase{
        "CutShortWriteToAFileMadeReadOnly",
        [](const TempDir& dir) {
          const auto path = dir.Write("track.3do", kTrackObject);
          testing::CutShortWrite(path, CutShortWords(), 4);
          // Read after the cut-short write and not taken from kTrackObject, because a read that
          // can't finish that write must leave the file in just the state it found.
          const auto before = ReadBytes(path);
          std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
          Outcome outcome =
              AsUnprivilegedUser([&] { return OutcomeOf(FbWorkspace().ReadFb(path)); });
          outcome.file = path;
          outcome.before = before;
          // The journal has to outlive the failed read, or a later read with the permission to
          // write would have nothing to complete the write from.
          EXPECT_TRUE(std::filesystem::exists(WriteJournalPath(path)));
          return outcome;
        },
        FailureKind::CannotFinishWrite,
        {"was cut short", "could not be completed now: you do not have permission",
         "may hold new FB values next to old ones", "was kept"}}),
    [](const auto& test) { return test.param.name; });

// A folder that its owner and others may enter and read but not write, with a track object
// file in it that anyone may write.
std::filesystem::path FileInAFolderThatCannotBeWritten(const TempDir& dir) {
  const auto folder = dir.Path() / "locked";
  std::filesystem::create_directory(folder);
  const auto path = folder / "track.3do";
  WriteBytes(path, kTrackObject);
  return path;
}

// Leaves the file open to reading and writing by all, and the folder open to listing and entering
// but not to creating, renaming or removing names in it. It is a step apart from making the file,
// so that a test can still put a journal into the folder in between; whatever the folder is to
// hold must be there before this call.
void LockFolderOf(const std::filesystem::path& path) {
  using std::filesystem::perms;
  std::filesystem::permissions(path, perms::owner_read | perms::owner_write | perms::group_read |
                                         perms::group_write | perms::others_read |
                                         perms::others_write);
  std::filesystem::permissions(path.parent_path(), perms::owner_read | perms::owner_exec |
                                                       perms::group_read | perms::group_exec |
                                                       perms::others_read | perms::others_exec);
}

TEST(RealFaults, AWriteInAFolderThatCannotBeWrittenGoesOnWithoutAJournal) {
  const TempDir dir;
  const auto path = FileInAFolderThatCannotBeWritten(dir);
  LockFolderOf(path);
  // The read and the write share one workspace, so both run inside the body. A failed read returns
  // at once and shows up as the outcome.
  const Outcome outcome = AsUnprivilegedUser([&] {
    FbWorkspace workspace;
    const auto read = workspace.ReadFb(path);
    if (!read.ok()) return OutcomeOf(read);
    workspace.Table().SetCell(1, 2, "55");
    return OutcomeOf(workspace.WriteFb(path));
  });
  EXPECT_TRUE(outcome.ok) << outcome.message;
  auto expected = kTrackObject;
  // The edited cell is the first word of the records, so this one word, now 55 * 19685 = 1082675,
  // is all that may differ from the original file.
  WriteWord(&expected[24], 55 * 19685);
  EXPECT_EQ(ReadBytes(path), expected);
  // Just the track file: no journal was made, and no other file was left.
  EXPECT_EQ(dir.Names("locked"), std::vector<std::string>{"track.3do"});
}

// A journal that a read can act on but not remove: the read completes the write, and a later
// write, which must not leave that journal beside its own values, is refused and says why.
TEST(RealFaults, AJournalInAFolderMadeReadOnlyIsCompletedThenStandsInTheWay) {
  const TempDir dir;
  const auto path = FileInAFolderThatCannotBeWritten(dir);
  // Must come before the folder is locked, for a journal could not be created in it afterwards.
  testing::CutShortWrite(path, CutShortWords(), 4);
  LockFolderOf(path);
  const Outcome outcome = AsUnprivilegedUser([&] {
    FbWorkspace workspace;
    const auto read = workspace.ReadFb(path);
    if (!read.ok()) return OutcomeOf(read);
    // If the read did not report the completion, a write refused later would prove little. The
    // kind given here is one the test does not expect, so the test fails and prints this message.
    if (!read.value().completedInterruptedWrite) {
      return Outcome{false, FailureKind::NoFbBlock, "the read did not complete the write"};
    }
    workspace.Table().SetCell(1, 2, "55");
    return OutcomeOf(workspace.WriteFb(path));
  });
  ASSERT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.kind, FailureKind::JournalInTheWay) << outcome.message;
  EXPECT_NE(outcome.message.find("could not be removed: you do not have permission"),
            std::string::npos)
      << outcome.message;
  // All eight values of the interrupted write are in place, and the first is 110 * 19685, not the
  // 55 of the edit. So the read finished its work and the refused write changed nothing.
  EXPECT_EQ(ReadBytes(path), TrackObjectFile().Fill(12).FbBlock(CutShortWords()).Fill(12).bytes);
  EXPECT_EQ(dir.Names("locked"),
            (std::vector<std::string>{".track.3do.kerbwise-journal", "track.3do"}));
}

}  // namespace
}  // namespace kerbwise
