// Windows' own ways with files: paths longer than MAX_PATH, and the hidden attribute that a
// leading dot does not give there.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "filesystem/io_result.h"
#include "filesystem/windows_system_path.h"
#include "support/byte_image.h"
#include "support/forwarding_file_access.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/track_file.h"
#include "trackfiles/write_journal.h"
#include "workspace/failure_message.h"
#include "workspace/fb_table.h"
#include "workspace/fb_text_export.h"

namespace kerbwise {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// Row 0 is the header, so `records` records need one row more. Each cell gets row * 10 + column:
// row 1, column 2 holds "12" and row 3, column 2 holds "32". The values differ throughout, so a
// cell exported to the wrong place shows.
FbTable TableOf(int records) {
  FbTable table(records + 1);
  for (int row = 1; row <= records; ++row) {
    for (int column = kFirstValueColumn; column < kFbColumnCount; ++column) {
      table.SetCell(row, column, std::to_string(row * 10 + column));
    }
  }
  return table;
}

bool Hidden(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all its bits set, so a missing file would otherwise pass for a
  // hidden one.
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
  return (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

// Whether each file the program created was hidden as it was created.
class CreationWatch final : public testing::ForwardingFileAccess {
 public:
  IoResult<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) override {
    // The attribute is looked up straight after the open, before the caller gets the file. A file
    // created visible and hidden a moment later is therefore recorded as visible.
    auto opened = ForwardingFileAccess::Open(path, mode);
    // Opens of existing files and opens that failed are left out, so `created` lists just the
    // files that came into being, in order.
    if (opened.ok() && (mode == OpenMode::CreateNew || mode == OpenMode::CreatePrivate)) {
      // Only the file name is kept, since the folder is a temporary one that differs from run to
      // run.
      created.emplace_back(path.filename(), Hidden(path));
    }
    return opened;
  }
  std::vector<std::pair<std::filesystem::path, bool>> created;
};

TEST(HiddenFiles, TheJournalIsCreatedHidden) {
  const TempDir dir;
  const auto path = dir.Write("piste.3do", testing::TrackObjectFile().FbBlock({1, 2, 3, 4}).bytes);
  CreationWatch files;
  // Reading creates no file, so the same watch can serve the read and the write without an extra
  // entry in `created`.
  const auto block = ReadFbBlock(files, path);
  ASSERT_TRUE(block.ok());
  const std::vector<std::int32_t> words{19685, 19685, 19685, 19685};
  ASSERT_TRUE(WriteFbBlock(files, path, block.value(), words).ok());
  using Created = std::pair<std::filesystem::path, bool>;
  // The journal is gone again once the write has succeeded, so its attribute can be seen only
  // through the watch. Comparing the whole list also shows that the write created no other file.
  EXPECT_EQ(files.created, (std::vector<Created>{{WriteJournalPath(path).filename(), true}}));
  // The track object file must not take over the attribute of its journal.
  EXPECT_FALSE(Hidden(path));
}

// earlierHidden may be true only where earlierFile is. Without an earlier file nothing is made
// hidden, yet the export would be expected to be.
struct ExportCase {
  const char* name;
  bool earlierFile;
  bool earlierHidden;
};

void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.name; }

class HiddenExportTest : public ::testing::TestWithParam<ExportCase> {};

// The export is written to a hidden temporary file that then takes the export's name; the
// export must not stay hidden unless the file it replaced was.
TEST_P(HiddenExportTest, TheTemporaryFileIsHiddenAndTheExportAsTheFileItReplaced) {
  const TempDir dir;
  const auto path = dir.Path() / "piste.fb";
  if (GetParam().earlierFile) {
    testing::WriteBytes(path, {'o', 'l', 'd'});
    if (GetParam().earlierHidden) {
      // Set by a call of its own, because on Windows a name alone hides nothing.
      ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    }
  }
  CreationWatch files;
  ASSERT_TRUE(ExportFb(files, path, TableOf(2)).ok());
  // An ASSERT, because the lines below index the first entry.
  ASSERT_EQ(files.created.size(), 1u);
  // Just the start of the name is compared. The literal is wide because native path strings are on
  // Windows.
  EXPECT_TRUE(files.created[0].first.native().starts_with(L".kerbwise-")) << files.created[0].first;
  EXPECT_TRUE(files.created[0].second);
  // Without an earlier file earlierHidden is false, so a new export has to be visible, although
  // the temporary file it was made from was hidden.
  EXPECT_EQ(Hidden(path), GetParam().earlierHidden);
  // The temporary file has taken the export's name, so nothing is left under its own.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"piste.fb"});
}

INSTANTIATE_TEST_SUITE_P(Exports, HiddenExportTest,
                         ::testing::Values(ExportCase{"New", false, false},
                                           ExportCase{"OverAShownFile", true, false},
                                           ExportCase{"OverAHiddenFile", true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// A file with the read-only attribute, which a user who is not an administrator cannot write
// (Wine run as root can, and then the test is skipped; the stage runs it again as a user).
class ReadOnlyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetFileAttributesW(object_.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(fb_.c_str(), FILE_ATTRIBUTE_READONLY));
    // Whether the attribute binds this user can only be found out by trying. OPEN_EXISTING with no
    // write after it leaves the contents alone.
    const HANDLE writable =
        CreateFileW(object_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (writable != INVALID_HANDLE_VALUE) {
      // Closed before the skip: the handle shares nothing, so while open it would keep others from
      // opening the file.
      CloseHandle(writable);
      // A skip in SetUp keeps the test body from running, but TearDown still runs and clears the
      // attributes.
      GTEST_SKIP() << "this user may write a read-only file, as root may under Wine";
    }
  }
  void TearDown() override {
    // Windows does not delete a read-only file, so the attribute has to go before dir_ is
    // destroyed and clears its folder away.
    SetFileAttributesW(object_.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(fb_.c_str(), FILE_ATTRIBUTE_NORMAL);
  }

  // The failure's message must say that the file can be read but not changed, and how to
  // clear its read-only attribute.
  static void ExpectReadOnly(const Failure& failure, FailureKind kind, const char* advice) {
    EXPECT_EQ(failure.kind, kind);
    // CreateFileW reports a read-only file as ERROR_ACCESS_DENIED, the same as missing rights. The
    // more exact code expected here is what lets the message name the attribute and the way to
    // clear it.
    EXPECT_EQ(failure.systemError, std::error_code(ERROR_FILE_READ_ONLY, std::system_category()))
        << failure.systemError.message();
    const std::string message = FailureMessage(failure);
    EXPECT_NE(message.find(": the file can be read but not changed: it is read-only, or you may "
                           "not change it."),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(advice), std::string::npos) << message;
  }

  // The order of these members matters: object_ and fb_ are written into dir_, and object_ from
  // original_, so both must come after them.
  const TempDir dir_;
  const std::vector<std::uint8_t> original_ =
      testing::TrackObjectFile().FbBlock({1, 2, 3, 4}).bytes;
  const std::filesystem::path object_ = dir_.Write("piste.3do", original_);
  const std::filesystem::path fb_ = dir_.Write("piste.fb", {'o', 'l', 'd'});
};

TEST_F(ReadOnlyTest, AWriteAndAnExportAreRefusedWithTheWayToClearTheAttributeAndChangeNothing) {
  // The attribute does not stand in the way of reading, so the block is found as usual and only
  // the write is refused.
  const auto block = ReadFbBlock(SystemFileAccess(), object_);
  ASSERT_TRUE(block.ok());
  const std::vector<std::int32_t> words{19685, 19685, 19685, 19685};
  const auto written = WriteFbBlock(SystemFileAccess(), object_, block.value(), words);
  ASSERT_FALSE(written.ok());
  ExpectReadOnly(written.failure(), FailureKind::CannotOpen,
                 "clear \"Read-only\" and choose OK; then try again.");
  // fb_ exists and is read-only, so this export would have to replace a file that may not be
  // changed.
  const auto exported = ExportFb(SystemFileAccess(), fb_, TableOf(2));
  ASSERT_FALSE(exported.ok());
  ExpectReadOnly(exported.failure(), FailureKind::CannotExport,
                 "clear \"Read-only\" and choose OK; then export again.");
  EXPECT_EQ(ReadBytes(object_), original_);
  EXPECT_EQ(ReadBytes(fb_), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  // A refused write must leave no journal behind, and a refused export no temporary file.
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"piste.3do", "piste.fb"}));
}

// A folder whose full path is longer than `length`, made and removed in the long form the
// program must use itself: the plain form of such a path reaches no file.
class LongFolder {
 public:
  // `base` must be absolute, with backslashes, and no longer than `length`: Long() relies on the
  // first two, and Path() needs the loop to have made at least one folder.
  LongFolder(const std::filesystem::path& base, std::size_t length) : base_(base) {
    std::filesystem::path folder = base;
    // Each round adds a separator and 26 characters while k has one digit, 27 in all. For a length
    // of 230 and a shorter base the loop therefore ends with a path of 231 to 257 characters.
    for (int k = 0; folder.native().size() <= length; ++k) {
      folder /= L"dossier de pistes numéro " + std::to_wstring(k);
      EXPECT_TRUE(CreateDirectoryW(Long(folder).c_str(), nullptr)) << GetLastError();
      folders_.push_back(folder);
    }
  }
  // Not copyable, because each copy's destructor would remove the same folders.
  LongFolder(const LongFolder&) = delete;
  LongFolder& operator=(const LongFolder&) = delete;
  ~LongFolder() {
    // Backwards, innermost folder first, since RemoveDirectoryW takes only an empty folder.
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
      WIN32_FIND_DATAW found{};
      const HANDLE search = FindFirstFileW(Long(*folder / L"*").c_str(), &found);
      if (search != INVALID_HANDLE_VALUE) {
        do {
          // The search also returns "." and "..", which are folders and are passed over here. The
          // folder below was removed in the round before.
          if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            // DeleteFileW refuses a read-only file, so the attributes are reset first.
            SetFileAttributesW(Long(*folder / found.cFileName).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(Long(*folder / found.cFileName).c_str());
          }
        } while (FindNextFileW(search, &found));
        // An open search keeps the folder in use, so it must be closed before the folder is
        // removed.
        FindClose(search);
      }
      RemoveDirectoryW(Long(*folder).c_str());
    }
  }

  const std::filesystem::path& Path() const { return folders_.back(); }

  // The prefix lifts the MAX_PATH limit but also switches off the usual tidying of a path, so
  // slashes must become backslashes here: C:/a/b gives \\?\C:\a\b. The path has to be absolute,
  // without "." or "..", and on a drive, as a network share needs another prefix. make_preferred
  // changes its object, hence the copy.
  static std::wstring Long(const std::filesystem::path& path) {
    return L"\\\\?\\" + std::filesystem::path(path).make_preferred().native();
  }

  // Reads at most 65536 bytes and gives no sign if the file is longer, so it suits small files
  // only.
  std::vector<std::uint8_t> Read(const std::filesystem::path& path) const {
    const HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    // An EXPECT, since an ASSERT returns without a value and this function has one to return.
    // After a failed open the read fails too, and the result is empty.
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    std::vector<std::uint8_t> bytes(1 << 16);
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr));
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
  }

  // CREATE_NEW makes the call fail if the file is already there, so a file cannot be overwritten
  // by mistake.
  void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) const {
    const HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD put = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
    CloseHandle(file);
  }

 private:
  std::filesystem::path base_;
  std::vector<std::filesystem::path> folders_;
};

// `count` folders of 16 characters each, the last one included, with `separator` after each.
std::wstring Folders(int count, wchar_t separator = L'\\') {
  std::wstring folders;
  for (int k = 0; k < count; ++k) folders += std::wstring(L"dossier piste ") + L"é" + separator;
  return folders;
}

struct SystemPathCase {
  const char* name;
  std::wstring given;
  // Equal to `given` where the path is short or already has a form that must be left alone.
  std::wstring expected;
};

void PrintTo(const SystemPathCase& c, std::ostream* out) { *out << c.name; }

class SystemPathTest : public ::testing::TestWithParam<SystemPathCase> {};

TEST_P(SystemPathTest, GivesTheLongFormToLongPathsOnly) {
  EXPECT_EQ(SystemPath(GetParam().given), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SystemPathTest,
    ::testing::Values(
        SystemPathCase{"ShortAsGiven", L"C:/pistes/a.3do", L"C:/pistes/a.3do"},
        SystemPathCase{"ShortNetworkAsGiven", L"\\\\hôte\\pistes\\a.3do",
                       L"\\\\hôte\\pistes\\a.3do"},
        SystemPathCase{"JustUnderTheFolderLimit", L"C:\\" + Folders(14) + L"abcdefghijklmnop.3do",
                       L"C:\\" + Folders(14) + L"abcdefghijklmnop.3do"},
        SystemPathCase{"AtTheFolderLimit", L"C:\\" + Folders(14) + L"abcdefghijklmnopq.3do",
                       L"\\\\?\\C:\\" + Folders(14) + L"abcdefghijklmnopq.3do"},
        SystemPathCase{"LongWithSlashesDotsAndDoubleDots",
                       L"C:/" + Folders(10, L'/') + L"./x/../" + Folders(10, L'/') + L"a.3do",
                       L"\\\\?\\C:\\" + Folders(20) + L"a.3do"},
        SystemPathCase{"LongOnANetworkShare", L"\\\\hôte\\pistes\\" + Folders(20) + L"a.3do",
                       L"\\\\?\\UNC\\hôte\\pistes\\" + Folders(20) + L"a.3do"},
        SystemPathCase{"AlreadyLong", L"\\\\?\\C:\\" + Folders(20) + L"a.3do",
                       L"\\\\?\\C:\\" + Folders(20) + L"a.3do"},
        SystemPathCase{"ADevice", L"\\\\.\\" + Folders(20) + L"NUL",
                       L"\\\\.\\" + Folders(20) + L"NUL"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SystemPath, TakesARelativeLongPathFromTheCurrentFolder) {
  const std::wstring relative = Folders(20) + L"a.3do";
  // A prefixed path cannot be relative, so the current folder is put in front. The expected text
  // has the prefix for drives, so the test must run from a folder on a drive, not on a network
  // share.
  EXPECT_EQ(SystemPath(relative),
            L"\\\\?\\" + (std::filesystem::current_path() / relative).make_preferred().native());
}

struct LongPathCase {
  const char* name;
  std::size_t length;  // of the folder's full path, at least
};

void PrintTo(const LongPathCase& c, std::ostream* out) { *out << c.name; }

class LongPathTest : public ::testing::TestWithParam<LongPathCase> {};

TEST_P(LongPathTest, TrackFilesAreReadWrittenAndExportedThere) {
  const TempDir dir;
  // LongFolder adds the prefix to this path, and the prefix works only with an absolute path and
  // backslashes.
  const std::filesystem::path base = std::filesystem::absolute(dir.Path()).make_preferred();
  // Declared after `dir` and so destroyed before it: the long folders are gone by the time `dir`
  // removes its own.
  const LongFolder folder(base, GetParam().length);
  const auto trk = folder.Path() / L"piste.trk";
  const auto object = folder.Path() / L"piste.3do";
  const auto fb = folder.Path() / L"piste.fb";
  ASSERT_GT(object.native().size(), GetParam().length);
  // The file holds the length times 19685, and ReadTrackFile below must give back 4830.
  folder.Write(trk, testing::TrackFile(4830 * 19685).bytes);
  // The 8 bytes after the block are there to show that the write leaves what follows its area as
  // it was.
  folder.Write(object, testing::TrackObjectFile().FbBlock({1, 2, 3, 4}).Fill(8).bytes);

  const auto length = ReadTrackFile(SystemFileAccess(), trk);
  ASSERT_TRUE(length.ok()) << FailureMessage(length.failure());
  EXPECT_EQ(length.value(), 4830);
  const auto block = ReadFbBlock(SystemFileAccess(), object);
  ASSERT_TRUE(block.ok()) << FailureMessage(block.failure());

  const std::vector<std::int32_t> words{19685, 2 * 19685, 3 * 19685, 4 * 19685};
  const auto written = WriteFbBlock(SystemFileAccess(), object, block.value(), words);
  ASSERT_TRUE(written.ok()) << FailureMessage(written.failure());
  // The whole file is compared with one built from the new words, so a change outside the block
  // would show as well.
  EXPECT_EQ(folder.Read(object), testing::TrackObjectFile().FbBlock(words).Fill(8).bytes);

  // Twice: once new, once over the first.
  const FbTable table = TableOf(3);
  for (int time = 0; time < 2; ++time) {
    const auto exported = ExportFb(SystemFileAccess(), fb, table);
    ASSERT_TRUE(exported.ok()) << FailureMessage(exported.failure());
  }
  // The same table exported to a short path gives the bytes to expect, so the export's format need
  // not be repeated here. The file lies outside the long folder and does not turn up in the
  // listing below.
  const auto shortFb = dir.Path() / "short.fb";
  ASSERT_TRUE(ExportFb(SystemFileAccess(), shortFb, table).ok());
  EXPECT_EQ(folder.Read(fb), ReadBytes(shortFb));
  EXPECT_EQ(SystemFileAccess().KindOf(fb), PathKind::RegularFile);
  EXPECT_EQ(SystemFileAccess().KindOf(folder.Path()), PathKind::Folder);

  // Nothing but the three files is left: no journal, no temporary file.
  auto listed = SystemFileAccess().ListFolder(folder.Path(), "");
  ASSERT_TRUE(listed.ok());
  std::vector<std::filesystem::path> names;
  for (const auto& entry : listed.value()) names.push_back(entry.name);
  // A folder's entries come in no promised order, so they are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::filesystem::path>{L"piste.3do", L"piste.fb", L"piste.trk"}));
  // Removing a file must work at this length too; the two files left are deleted by LongFolder's
  // destructor.
  ASSERT_TRUE(SystemFileAccess().Remove(fb).ok());
  EXPECT_EQ(SystemFileAccess().KindOf(fb), PathKind::Missing);
}

// At 230 the folder itself can still be within MAX_PATH, but files made beside the track files may
// not be. The journal's name has 27 characters, so with its separator a folder of 231 to 257 gives
// a path of 259 to 285, and MAX_PATH leaves room for 259.
INSTANTIATE_TEST_SUITE_P(Lengths, LongPathTest,
                         ::testing::Values(LongPathCase{"JustUnderTheFolderLimit", 230},
                                           LongPathCase{"OverMaxPath", 300},
                                           LongPathCase{"OverAThousand", 1000}),
                         [](const auto& test) { return std::string(test.param.name); });

// Windows keeps a symbolic link as a reparse point. Making one may take a privilege or the
// developer mode, and Wine makes none at all.
TEST(ExportFb, ThroughASymbolicLinkWritesTheFileItLeadsToAndKeepsTheLink) {
  const TempDir dir;
  // Made first, since the file below is written into it.
  std::filesystem::create_directory(dir.Path() / "real");
  const auto target = dir.Write("real/track.fb", {'o', 'l', 'd'});
  const auto link = dir.Path() / "link.fb";
  // GetFileAttributesW describes the link itself, not the file it leads to, so the reparse bit
  // tells whether the link is still one.
  const auto isLink = [&] {
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  };
  // The new link comes first and its target second. The flag lets a user in developer mode make
  // one without the privilege. isLink() is asked as well, because a call that reports success need
  // not have left a link.
  if (!CreateSymbolicLinkW(link.c_str(), target.c_str(),
                           SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
      !isLink()) {
    GTEST_SKIP() << "no symbolic link can be made here";
  }
  ASSERT_TRUE(ExportFb(SystemFileAccess(), link, TableOf(1)).ok());
  // The one record is row 1 with columns 2 to 5, so its cells are 12 to 15.
  EXPECT_EQ(testing::ReadText(target), "012.0 013.0 014.0 015.0 \r\n");
  // An export that put its temporary file in the place of link.fb would leave a plain file there.
  EXPECT_TRUE(isLink());
  // Both folders are listed, as a temporary file could have been left beside the link or beside
  // its target.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.fb", "real"}));
  EXPECT_EQ(dir.Names("real"), std::vector<std::string>{"track.fb"});
}

}  // namespace
}  // namespace kerbwise
