// The export onto what a POSIX system can put at a path: symbolic links, files with their own
// permissions and owners, folders that may be written but not read, named pipes with a reader
// of their own, and the standard output.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <tuple>

#include "common/result.h"
#include "filesystem/io_result.h"
#include "support/child_process.h"
#include "support/forwarding_file_access.h"
#include "support/platform.h"
#include "support/shell_command.h"
#include "support/system_call_faults.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "workspace/failure_message.h"
#include "workspace/fb_text_export.h"

namespace kerbwise {
namespace {

using testing::Output;
using testing::Quoted;
using testing::ReadBytes;
using testing::ReadText;
using testing::TempDir;
using testing::WriteBytes;

// A table of `rows` records, each value made of its row and its column.
FbTable TableOf(int rows) {
  FbTable table(rows + 1);
  for (int row = 1; row <= rows; ++row) {
    for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
      table.SetCell(row, column, std::to_string(row * 10 + column));
    }
  }
  return table;
}

// The FB text of that table, made here the long way.
std::string TextOf(int rows) {
  std::string text;
  for (int row = 1; row <= rows; ++row) {
    for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
      char value[16];
      std::snprintf(value, sizeof value, "%03d.0 ", row * 10 + column);
      text += value;
    }
    text += "\r\n";
  }
  return text;
}

const std::vector<std::uint8_t> kEarlier{'o', 'l', 'd'};

// Every name under the test's folder, links not followed, so that a temporary file left
// anywhere shows.
std::vector<std::string> Tree(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    names.push_back(entry.path().lexically_relative(dir.Path()).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct LinkCase {
  const char* name;
  // The links to make, in order: where each lies and what it names. A name that begins with
  // "/" lies inside the test's folder but is written into the link as an absolute path.
  std::vector<std::pair<std::string, std::string>> links;
  std::string chosen;  // the path the user chose
  std::string target;  // the file that is to get the text
  bool earlierFile;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class ExportThroughLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ExportThroughLinkTest, WritesTheFileTheLinkLeadsToAndKeepsTheLink) {
  const TempDir dir;
  const auto& param = GetParam();
  std::filesystem::create_directory(dir.Path() / "real");
  std::filesystem::create_directory(dir.Path() / "sub");
  if (param.earlierFile) WriteBytes(dir.Path() / param.target, kEarlier);
  std::vector<std::filesystem::path> named;
  for (const auto& [where, what] : param.links) {
    named.push_back(what.starts_with('/') ? dir.Path().string() + what : what);
    std::filesystem::create_symlink(named.back(), dir.Path() / where);
  }
  auto expected = Tree(dir);
  if (!param.earlierFile) expected.push_back(param.target);
  std::sort(expected.begin(), expected.end());

  const auto result = ExportFb(SystemFileAccess(), dir.Path() / param.chosen, TableOf(2));
  ASSERT_TRUE(result.ok()) << FailureMessage(result.failure());
  EXPECT_EQ(ReadText(dir.Path() / param.target), TextOf(2));
  for (std::size_t k = 0; k < param.links.size(); ++k) {
    const auto link = dir.Path() / param.links[k].first;
    ASSERT_TRUE(std::filesystem::is_symlink(link)) << link;
    EXPECT_EQ(std::filesystem::read_symlink(link), named[k]);
  }
  // The temporary file went nowhere else, and nothing is left of it.
  EXPECT_EQ(Tree(dir), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, ExportThroughLinkTest,
    ::testing::Values(
        LinkCase{"ToAFileInAnotherFolder",
                 {{"link.fb", "real/track.fb"}},
                 "link.fb",
                 "real/track.fb",
                 true},
        LinkCase{"Absolute", {{"link.fb", "/real/track.fb"}}, "link.fb", "real/track.fb", true},
        LinkCase{"UpFromItsOwnFolder",
                 {{"sub/link.fb", "../real/track.fb"}},
                 "sub/link.fb",
                 "real/track.fb",
                 true},
        LinkCase{"ThroughAnotherLink",
                 {{"sub/second.fb", "../real/track.fb"}, {"link.fb", "sub/second.fb"}},
                 "link.fb",
                 "real/track.fb",
                 true},
        LinkCase{"ToNoFileYet", {{"link.fb", "real/track.fb"}}, "link.fb", "real/track.fb", false},
        LinkCase{"ThroughAnotherLinkToNoFileYet",
                 {{"sub/second.fb", "../real/track.fb"}, {"link.fb", "sub/second.fb"}},
                 "link.fb",
                 "real/track.fb",
                 false},
        LinkCase{
            "InALinkedFolder", {{"linked", "real"}}, "linked/track.fb", "real/track.fb", true}),
    [](const auto& test) { return std::string(test.param.name); });

// A link that leads into a folder that does not exist: the message names that folder, not the
// link's own, which exists.
TEST(ExportThroughLink, IntoAMissingFolderNamesThatFolder) {
  const TempDir dir;
  const auto link = dir.Path() / "link.fb";
  std::filesystem::create_symlink("missing/track.fb", link);
  const auto result = ExportFb(SystemFileAccess(), link, TableOf(1));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.failure().kind, FailureKind::CannotExport);
  const std::string message = FailureMessage(result.failure());
  EXPECT_NE(message.find("the folder \"" + (dir.Path() / "missing").string() + "\" does not exist"),
            std::string::npos)
      << message;
  EXPECT_EQ(Tree(dir), std::vector<std::string>{"link.fb"});
}

// Two users of their own: the one who plants links and the one who exports.
struct TwoUsers {
  testing::TestUser planter;
  testing::TestUser exporter;
};

std::optional<TwoUsers> MadeTwoUsers() {
  auto planter = testing::MadeTestUser("kerbwise-planter");
  auto exporter = testing::MadeTestUser("kerbwise-exporter");
  if (!planter || !exporter) return std::nullopt;
  return TwoUsers{*planter, *exporter};
}

enum class Owner { Planter, Exporter, FolderOwner };

struct PlantedLinkCase {
  const char* name;
  mode_t sharedMode;  // of the folder "shared", which root owns
  // The links to make, in order: where each lies, what it names and whose it is.
  std::vector<std::tuple<std::string, std::string, Owner>> links;
  std::string chosen;   // the path the exporter chose
  std::string refused;  // the link the export does not follow, or empty where it follows all
};

void PrintTo(const PlantedLinkCase& c, std::ostream* out) { *out << c.name; }

class PlantedLinkTest : public ::testing::TestWithParam<PlantedLinkCase> {};

// In a folder that is sticky and that anyone may write into, a link is followed only when it
// is the exporter's own or the folder owner's, as Linux's fs.protected_symlinks has it;
// otherwise the export is refused, naming the link and its owner, and nothing changes. The
// exporter's file lies in a folder of its own, which only the exporter may enter.
TEST_P(PlantedLinkTest, IsFollowedOnlyWhereItMayBeTrusted) {
  const auto users = MadeTwoUsers();
  if (!users) GTEST_SKIP() << "the test's two users could not be made: that needs root and useradd";
  const PlantedLinkCase& param = GetParam();
  const TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  const auto shared = dir.Path() / "shared";
  const auto own = dir.Path() / "own";
  std::filesystem::create_directory(shared);
  std::filesystem::create_directory(own);
  ASSERT_EQ(chmod(shared.c_str(), param.sharedMode), 0);
  ASSERT_EQ(chown(own.c_str(), users->exporter.uid, users->exporter.gid), 0);
  ASSERT_EQ(chmod(own.c_str(), 0700), 0);
  const auto notes = own / "notes.fb";
  WriteBytes(notes, kEarlier);
  ASSERT_EQ(chown(notes.c_str(), users->exporter.uid, users->exporter.gid), 0);
  for (const auto& [where, what, owner] : param.links) {
    const auto link = dir.Path() / where;
    std::filesystem::create_symlink(what.starts_with('/') ? dir.Path().string() + what : what,
                                    link);
    const testing::TestUser& user = owner == Owner::Planter ? users->planter : users->exporter;
    const uid_t uid = owner == Owner::FolderOwner ? 0 : user.uid;
    const gid_t gid = owner == Owner::FolderOwner ? 0 : user.gid;
    ASSERT_EQ(lchown(link.c_str(), uid, gid), 0);
  }
  const auto before = Tree(dir);

  const std::string reply = testing::InChildProcess([&]() -> std::string {
    if (!testing::BecomeUser(users->exporter)) return "could not become the exporter";
    const auto result = ExportFb(SystemFileAccess(), dir.Path() / param.chosen, TableOf(1));
    return result.ok() ? "exported" : FailureMessage(result.failure());
  });
  if (param.refused.empty()) {
    EXPECT_EQ(reply, "exported");
    EXPECT_EQ(ReadText(notes), TextOf(1));
    EXPECT_EQ(Tree(dir), before);
    return;
  }
  for (const std::string& phrase :
       {"\"" + (dir.Path() / param.refused).string() + "\"", std::string("kerbwise-planter"),
        "\"" + (dir.Path() / param.refused).parent_path().string() + "\", which anyone may write",
        std::string("Nothing was written and nothing was changed")}) {
    EXPECT_NE(reply.find(phrase), std::string::npos) << reply << "\nlacks: " << phrase;
  }
  EXPECT_EQ(ReadBytes(notes), kEarlier);
  EXPECT_EQ(Tree(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Links, PlantedLinkTest,
    ::testing::Values(PlantedLinkCase{"AnotherUsersLinkInASharedStickyFolder",
                                      01777,
                                      {{"shared/track1.fb", "/own/notes.fb", Owner::Planter}},
                                      "shared/track1.fb",
                                      "shared/track1.fb"},
                      PlantedLinkCase{"AnotherUsersRelativeLink",
                                      01777,
                                      {{"shared/track1.fb", "../own/notes.fb", Owner::Planter}},
                                      "shared/track1.fb",
                                      "shared/track1.fb"},
                      PlantedLinkCase{"TheExportersOwnLink",
                                      01777,
                                      {{"shared/track1.fb", "/own/notes.fb", Owner::Exporter}},
                                      "shared/track1.fb",
                                      ""},
                      PlantedLinkCase{"TheFolderOwnersLink",
                                      01777,
                                      {{"shared/track1.fb", "/own/notes.fb", Owner::FolderOwner}},
                                      "shared/track1.fb",
                                      ""},
                      PlantedLinkCase{"AFolderThatIsNotSticky",
                                      0777,
                                      {{"shared/track1.fb", "/own/notes.fb", Owner::Planter}},
                                      "shared/track1.fb",
                                      ""},
                      PlantedLinkCase{"AStickyFolderThatOthersMayNotWrite",
                                      01775,
                                      {{"shared/track1.fb", "/own/notes.fb", Owner::Planter}},
                                      "shared/track1.fb",
                                      ""},
                      // The exporter's own link leads to another user's, which leads to the file.
                      PlantedLinkCase{"TheSecondLinkOfAChain",
                                      01777,
                                      {{"shared/second.fb", "/own/notes.fb", Owner::Planter},
                                       {"shared/first.fb", "second.fb", Owner::Exporter}},
                                      "shared/first.fb",
                                      "shared/second.fb"},
                      // A link to a folder, on the way to the file rather than at its end.
                      PlantedLinkCase{"ALinkToAFolderOnTheWay",
                                      01777,
                                      {{"shared/folder", "/own", Owner::Planter}},
                                      "shared/folder/notes.fb",
                                      "shared/folder"}),
    [](const auto& test) { return std::string(test.param.name); });

// Between the look at the links and the rename, another program puts a link in the place of the
// earlier file or of the temporary file: the export puts its file nowhere, and the link and the
// file it leads to stay as they were.
class SwappingFileAccess final : public testing::ForwardingFileAccess {
 public:
  // What to do once the temporary file is made, given its path.
  std::function<void(const std::filesystem::path&)> swap;

  IoResult<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) override {
    auto file = ForwardingFileAccess::Open(path, mode);
    if (file.ok() && (mode == OpenMode::CreatePrivate || mode == OpenMode::CreateNew) && swap) {
      swap(path);
      swap = nullptr;
    }
    return file;
  }
};

TEST(ExportSwappedLink, ALinkPutInThePlaceOfTheFileOrOfTheTemporaryFileStopsTheRename) {
  for (const bool temporary : {false, true}) {
    SCOPED_TRACE(temporary ? "the temporary file" : "the earlier file");
    const TempDir dir;
    const auto path = dir.Write("track.fb", kEarlier);
    const auto other = dir.Write("other.fb", {'k', 'e', 'e', 'p'});
    SwappingFileAccess files;
    files.swap = [&](const std::filesystem::path& made) {
      const auto replaced = temporary ? made : path;
      std::filesystem::rename(replaced, dir.Path() / "moved");
      std::filesystem::create_symlink(other, replaced);
    };
    const auto result = ExportFb(files, path, TableOf(1));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().kind, FailureKind::CannotExport);
    EXPECT_EQ(result.failure().systemError, FileAccessError::PathChanged);
    EXPECT_EQ(ReadText(other), "keep");
    if (!temporary) {
      EXPECT_TRUE(std::filesystem::is_symlink(path));
      EXPECT_EQ(std::filesystem::read_symlink(path), other);
    } else {
      EXPECT_EQ(ReadBytes(path), kEarlier);
    }
    // The temporary name, a link by then, is removed like any temporary file of a failed save.
    std::vector<std::string> left = dir.Names();
    std::erase(left, "moved");
    EXPECT_EQ(left, (std::vector<std::string>{"other.fb", "track.fb"}));
  }
}

class ExportPermissionsTest : public ::testing::TestWithParam<mode_t> {};

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST_P(ExportPermissionsTest, TheNewFileKeepsTheEarlierFilesPermissionBits) {
  const TempDir dir;
  const auto path = dir.Write("track.fb", kEarlier);
  ASSERT_EQ(chmod(path.c_str(), GetParam()), 0);
  ASSERT_TRUE(ExportFb(SystemFileAccess(), path, TableOf(1)).ok());
  EXPECT_EQ(ReadText(path), TextOf(1));
  EXPECT_EQ(ModeOf(path), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, ExportPermissionsTest,
                         ::testing::Values(0600, 0620, 0640, 0660, 0604, 0666, 0700, 0755, 0777),
                         [](const auto& test) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Mode%04o", test.param);
                           return std::string(name);
                         });

TEST(ExportPermissions, ANewFileGetsWhatAnyNewFileGets) {
  const TempDir dir;
  const mode_t mask = umask(0);
  umask(mask);
  const auto path = dir.Path() / "track.fb";
  ASSERT_TRUE(ExportFb(SystemFileAccess(), path, TableOf(1)).ok());
  EXPECT_EQ(ModeOf(path), 0666 & ~mask);
}

// The temporary file that is to replace an earlier one is made so, and only then given the
// earlier file's permissions, before any text is in it.
TEST(ExportPermissions, AFileCreatedPrivateIsItsOwnersAlone) {
  const TempDir dir;
  const auto path = dir.Path() / "new.tmp";
  const auto file = SystemFileAccess().Open(path, OpenMode::CreatePrivate);
  ASSERT_TRUE(file.ok()) << file.failure().message();
  EXPECT_EQ(ModeOf(path), 0600);
  EXPECT_TRUE(file.value()->Close().ok());
}

struct stat StatusOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

TEST(ExportOwner, TheNewFileKeepsTheEarlierFilesOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const TempDir dir;
  const auto path = dir.Write("track.fb", kEarlier);
  ASSERT_EQ(chown(path.c_str(), testing::kNobody, testing::kNobody), 0);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(ExportFb(SystemFileAccess(), path, TableOf(1)).ok());
  const struct stat status = StatusOf(path);
  EXPECT_EQ(status.st_uid, testing::kNobody);
  EXPECT_EQ(status.st_gid, testing::kNobody);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// An owner and a group of different numbers, so that neither can stand in for the other.
TEST(ExportOwner, TheNewFileKeepsAnOwnerAndAGroupThatDiffer) {
  const auto users = MadeTwoUsers();
  if (!users) GTEST_SKIP() << "the test's two users could not be made: that needs root and useradd";
  const unsigned owner = users->planter.uid;
  const unsigned group = users->exporter.gid != owner ? users->exporter.gid : users->planter.gid;
  ASSERT_NE(owner, group);
  const TempDir dir;
  const auto path = dir.Write("track.fb", kEarlier);
  ASSERT_EQ(chown(path.c_str(), owner, group), 0);
  ASSERT_TRUE(ExportFb(SystemFileAccess(), path, TableOf(1)).ok());
  const struct stat status = StatusOf(path);
  EXPECT_EQ(status.st_uid, owner);
  EXPECT_EQ(status.st_gid, group);
}

// A user who may write another's file, but not give a file away, replaces it with his own.
TEST(ExportOwner, AnOwnerTheProcessMayNotGiveBecomesItsOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can set up another user's file";
  const TempDir dir;
  const auto folder = dir.Path() / "shared";
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::all);
  const auto path = folder / "track.fb";
  WriteBytes(path, kEarlier);
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  const std::string reply = testing::InChildProcess([&]() -> std::string {
    if (!testing::BecomeNobody()) return "could not give up root";
    const auto result = ExportFb(SystemFileAccess(), path, TableOf(1));
    return result.ok() ? "exported" : FailureMessage(result.failure());
  });
  EXPECT_EQ(reply, "exported");
  EXPECT_EQ(ReadText(path), TextOf(1));
  const struct stat status = StatusOf(path);
  EXPECT_EQ(status.st_uid, testing::kNobody);
  EXPECT_EQ(status.st_gid, testing::kNobody);
  EXPECT_EQ(status.st_mode & 07777, 0666u);
}

TEST(ExportPermissions, SetuidSetgidAndStickyAreDropped) {
  const TempDir dir;
  const auto path = dir.Write("track.fb", kEarlier);
  ASSERT_EQ(chmod(path.c_str(), 07755), 0);
  ASSERT_TRUE(ExportFb(SystemFileAccess(), path, TableOf(1)).ok());
  EXPECT_EQ(ModeOf(path), 0755u);
}

// The access list of a file as getfacl shows it, and every extended attribute as getfattr does.
std::string AccessOf(const std::filesystem::path& path) {
  return Output("getfacl --omit-header --absolute-names " + Quoted(path)).value_or("no getfacl") +
         Output("getfattr --absolute-names --dump --match=- " + Quoted(path))
             .value_or("no getfattr");
}

struct AccessListCase {
  const char* name;
  std::string folderSetup;  // commands on the folder, "%" for its path
  std::string fileSetup;    // commands on the earlier file, "%" for its path
  // The access of the new file, "%" for its path, where it is not the earlier file's.
  std::string expected;
  bool attributesFail = false;  // no extended attribute can be set
};

void PrintTo(const AccessListCase& c, std::ostream* out) { *out << c.name; }

std::string WithPath(std::string text, const std::filesystem::path& path) {
  for (std::size_t at; (at = text.find('%')) != std::string::npos;) {
    text.replace(at, 1, Quoted(path));
  }
  return text;
}

class ExportAccessListTest : public ::testing::TestWithParam<AccessListCase> {};

// The new file gets the earlier file's access list and extended attributes; where none can be
// set, its bits grant no one more than the list did.
TEST_P(ExportAccessListTest, TheNewFileGrantsWhatTheEarlierOneDidAndNoMore) {
  const AccessListCase& param = GetParam();
  if (!Output("command -v setfacl && command -v setfattr && command -v getfattr")) {
    GTEST_SKIP() << "setfacl, setfattr and getfattr are needed (Debian's acl and attr)";
  }
  const TempDir dir;
  const auto folder = dir.Path() / "folder";
  std::filesystem::create_directory(folder);
  const auto path = folder / "track.fb";
  if (!param.folderSetup.empty()) {
    ASSERT_TRUE(Output(WithPath(param.folderSetup, folder)));
  }
  WriteBytes(path, kEarlier);
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  if (!Output(WithPath(param.fileSetup, path))) {
    GTEST_SKIP() << "the temporary folder's file system takes no access lists or attributes";
  }
  const std::string before = AccessOf(path);

  const std::string reply = testing::InChildProcess([&]() -> std::string {
    std::string why;
    if (param.attributesFail && !testing::FailSystemCall(SYS_fsetxattr, EOPNOTSUPP, why)) {
      return "skip: " + why;
    }
    const auto result = ExportFb(SystemFileAccess(), path, TableOf(1));
    return result.ok() ? "exported" : FailureMessage(result.failure());
  });
  if (reply.starts_with("skip: ")) GTEST_SKIP() << reply;
  ASSERT_EQ(reply, "exported");
  EXPECT_EQ(ReadText(path), TextOf(1));
  EXPECT_EQ(AccessOf(path), param.expected.empty() ? before : WithPath(param.expected, path));
  EXPECT_EQ(dir.Names("folder"), std::vector<std::string>{"track.fb"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportAccessListTest,
    ::testing::Values(
        AccessListCase{"ANamedUserAndAUserAttribute", "",
                       "setfacl -m u:nobody:rw- % && setfattr -n user.origin -v track1 %"},
        AccessListCase{"ANamedGroupAndMoreAttributes", "",
                       "setfacl -m g:nogroup:rwx,o::--- % && setfattr -n user.a -v 1 % && "
                       "setfattr -n user.b -v 0x00ff00 %"},
        // The access list is the file's only extended attribute.
        AccessListCase{"AnAccessListAlone", "", "setfacl -m u:nobody:rw- %"},
        // The folder gives each new file an access list; the earlier file had its own taken away.
        AccessListCase{"NoAccessListInAFolderThatGivesOne", "setfacl -d -m u:nobody:rwx %",
                       "setfacl -b %"},
        // The mask would grant the group writing, which the list's entry for the group did not.
        AccessListCase{"WhereNoAttributeCanBeSet", "",
                       "setfacl -m u:nobody:rw- % && setfattr -n user.origin -v track1 %",
                       "user::rw-\ngroup::r--\nother::r--\n\n", true},
        AccessListCase{"AnAccessListAloneWhereNoAttributeCanBeSet", "", "setfacl -m u:nobody:rw- %",
                       "user::rw-\ngroup::r--\nother::r--\n\n", true}),
    [](const auto& test) { return std::string(test.param.name); });

// Such a folder can be neither listed for stale temporary files nor opened to be flushed; the
// export goes on without either.
TEST(ExportFolders, AFolderThatMayBeWrittenButNotReadTakesTheExport) {
  const TempDir dir;
  const auto folder = dir.Path() / "drop";
  std::filesystem::create_directory(folder);
  const auto path = folder / "track.fb";
  WriteBytes(path, kEarlier);
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0333), 0);
  const auto exportThere = [&] {
    const auto result = ExportFb(SystemFileAccess(), path, TableOf(1));
    return result.ok() ? std::string("exported") : FailureMessage(result.failure());
  };
  const std::string reply =
      geteuid() != 0 ? exportThere() : testing::InChildProcess([&]() -> std::string {
        if (!testing::BecomeNobody()) return "still root";
        return exportThere();
      });
  EXPECT_EQ(reply, "exported");
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  EXPECT_EQ(ReadText(path), TextOf(1));
  EXPECT_EQ(dir.Names("drop"), std::vector<std::string>{"track.fb"});
}

// Large enough to fill a pipe's buffer many times over, so that the export has to wait for its
// reader.
constexpr int kManyRows = 40000;

std::filesystem::path MakePipe(const TempDir& dir) {
  const auto path = dir.Path() / "pipe.fb";
  EXPECT_EQ(mkfifo(path.c_str(), 0666), 0);
  // Should anything wait on the pipe for ever, the test process ends instead of hanging.
  alarm(60);
  return path;
}

// Reads a named pipe as another program would, up to `most` bytes or to its end, then closes it.
std::string ReadPipe(const std::filesystem::path& pipe, std::size_t most) {
  const int descriptor = open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return "cannot open";
  std::string text;
  char buffer[4096];
  while (text.size() < most) {
    const ssize_t got = read(descriptor, buffer, std::min(sizeof buffer, most - text.size()));
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(descriptor);
  return text;
}

// Waits until a reader has the pipe open, then holds it open for writing, writing nothing, for
// as long as it lives: the reader's open returns, and its reads wait for the export's text
// rather than find the end of the pipe before the export has begun.
class ReaderArrived {
 public:
  explicit ReaderArrived(const std::filesystem::path& pipe) {
    for (int tries = 0; tries < 10000; ++tries) {
      descriptor_ = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (descriptor_ >= 0 || errno != ENXIO) break;
      usleep(1000);
    }
    EXPECT_GE(descriptor_, 0) << "no reader came";
  }
  ReaderArrived(const ReaderArrived&) = delete;
  ReaderArrived& operator=(const ReaderArrived&) = delete;
  ~ReaderArrived() {
    if (descriptor_ >= 0) close(descriptor_);
  }

 private:
  int descriptor_ = -1;
};

// Exports kManyRows rows into a named pipe that a thread reads up to `most` bytes of.
std::pair<Status, std::string> ExportIntoAPipeReadUpTo(std::size_t most) {
  const TempDir dir;
  const auto pipe = MakePipe(dir);
  std::string received;
  std::thread reader([&] { received = ReadPipe(pipe, most); });
  Status result = Done{};
  {
    const ReaderArrived arrived(pipe);
    result = ExportFb(SystemFileAccess(), pipe, TableOf(kManyRows));
  }
  reader.join();
  alarm(0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"pipe.fb"});
  return {result, received};
}

TEST(ExportPipes, APipeWithAReaderReceivesTheWholeText) {
  const auto [result, received] = ExportIntoAPipeReadUpTo(SIZE_MAX);
  ASSERT_TRUE(result.ok()) << FailureMessage(result.failure());
  const std::string expected = TextOf(kManyRows);
  EXPECT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
}

// The reader goes away after 100 bytes: the export fails with its own message, and the
// program, which SIGPIPE would end, goes on.
TEST(ExportPipes, APipeWhoseReaderStopsEarlyFailsTheExportAndNotTheProgram) {
  const auto [result, received] = ExportIntoAPipeReadUpTo(100);
  EXPECT_EQ(received, TextOf(kManyRows).substr(0, 100));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.failure().kind, FailureKind::CannotExport);
  EXPECT_EQ(result.failure().systemError, std::errc::broken_pipe);
  const std::string message = FailureMessage(result.failure());
  EXPECT_NE(message.find("stopped before it had taken everything"), std::string::npos) << message;
}

// A SIGPIPE that the thread held back before the export, pending when it began, is pending
// still when it ends: the export takes only one that its own write raised.
TEST(ExportPipes, ABrokenPipeSignalPendingBeforeTheExportStaysPending) {
  const std::string reply = testing::InChildProcess([]() -> std::string {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    if (pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr) != 0 || raise(SIGPIPE) != 0) {
      return "no signal held back";
    }
    const auto result = ExportFb(SystemFileAccess(), testing::kNullDevice, TableOf(3));
    sigset_t pending;
    sigpending(&pending);
    return std::string(result.ok() ? "exported" : FailureMessage(result.failure())) +
           (sigismember(&pending, SIGPIPE) == 1 ? ", pending" : ", taken");
  });
  EXPECT_EQ(reply, "exported, pending");
}

struct StandardOutputCase {
  const char* name;
  bool intoAFile;  // the standard output goes into a file; otherwise into a pipe
};

void PrintTo(const StandardOutputCase& c, std::ostream* out) { *out << c.name; }

class ExportToStandardOutputTest : public ::testing::TestWithParam<StandardOutputCase> {};

// A child process exports to "/dev/stdout", as a user may type it into the file dialog. That is
// a link to the link that the system keeps for the process's standard output. Where that is a
// file, the export replaces the file; should it ever replace a link on the way instead, it would
// replace the machine's own /dev/stdout, so that case goes through a link of the test's own,
// made as /dev/stdout is.
TEST_P(ExportToStandardOutputTest, TheStandardOutputReceivesTheText) {
  const TempDir dir;
  const auto file = dir.Path() / "out.txt";
  std::filesystem::path standardOutput = "/dev/stdout";
  ASSERT_EQ(std::filesystem::read_symlink(standardOutput), "/proc/self/fd/1");
  if (GetParam().intoAFile) {
    standardOutput = dir.Path() / "stdout";
    std::filesystem::create_symlink("/proc/self/fd/1", standardOutput);
  }
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const std::string reply = testing::InChildProcess([&]() -> std::string {
    const int output =
        GetParam().intoAFile ? open(file.c_str(), O_WRONLY | O_CREAT, 0644) : channel[1];
    if (output < 0 || dup2(output, STDOUT_FILENO) < 0) return "no standard output";
    close(channel[0]);
    close(channel[1]);
    const auto result = ExportFb(SystemFileAccess(), standardOutput, TableOf(3));
    return result.ok() ? "exported" : FailureMessage(result.failure());
  });
  close(channel[1]);
  std::string piped;
  char buffer[4096];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) piped.append(buffer, got);
  close(channel[0]);
  EXPECT_EQ(reply, "exported");
  EXPECT_EQ(GetParam().intoAFile ? ReadText(file) : piped, TextOf(3));
  EXPECT_EQ(std::filesystem::read_symlink(standardOutput), "/proc/self/fd/1");
}

INSTANTIATE_TEST_SUITE_P(Outputs, ExportToStandardOutputTest,
                         ::testing::Values(StandardOutputCase{"IntoAPipe", false},
                                           StandardOutputCase{"IntoAFile", true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kerbwise
