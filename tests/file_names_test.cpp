/*
 * Runs the whole way from reading to export with file and folder names that are hard to carry
 * through: spaces, accents, mixed scripts and a character outside the basic plane. Names begin as
 * UTF-8 literals and become filesystem paths; afterwards the directory listing and the failure
 * text are compared with the same UTF-8 bytes. A conversion through a narrower character set on
 * the way would lose letters and fail one of these comparisons.
 */
#include <gtest/gtest.h>

#include "support/byte_image.h"
#include "support/temp_dir.h"
#include "workspace/failure_message.h"
#include "workspace/fb_text_export.h"
#include "workspace/fb_workspace.h"

namespace kerbwise {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::TrackFile;
using testing::TrackObjectFile;
using testing::WriteBytes;

// The char8_t strings make a path read them as UTF-8, whatever the system's own narrow encoding.
// The label names the test and must stay plain letters and digits, as GoogleTest requires.
struct NameCase {
  const char* label;
  const char8_t* folder;  // a folder made for the files inside the test's own; empty for none
  const char8_t* stem;    // every file's name, before its extension
};

// GoogleTest finds this by its name and prints the label; otherwise it would show the raw bytes of
// the struct.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class FileNamesTest : public ::testing::TestWithParam<NameCase> {
 protected:
  // The extension is added with +=, since / would make it a separate path component. An empty
  // folder adds no level, so the file lies directly in the test's directory.
  std::filesystem::path Named(const char* extension) const {
    std::filesystem::path name{GetParam().stem};
    name += extension;
    return dir_.Path() / GetParam().folder / name;
  }

  TempDir dir_;
};

TEST_P(FileNamesTest, ReadWrittenAndExportedUnderTheirOwnNames) {
  std::filesystem::create_directories(dir_.Path() / GetParam().folder);
  const auto trk = Named(".trk");
  const auto object = Named(".3do");
  const auto fb = Named(".fb");
  WriteBytes(trk, TrackFile(200 * 19685).bytes);
  // Words stand in file order, so 145 is Forward2 and 3 is Back1; the exported line below has them
  // the other way round, as in the table.
  const auto original =
      TrackObjectFile().Fill(8).FbBlock({12 * 19685, 145 * 19685, 3 * 19685, -6 * 19685}).bytes;
  WriteBytes(object, original);

  FbWorkspace workspace;
  ASSERT_TRUE(workspace.LoadTrackLength(trk).ok());
  EXPECT_EQ(workspace.TrackLengthMetres(), 200);
  ASSERT_TRUE(workspace.ReadFb(object).ok());
  workspace.Table().SetCell(1, kFirstValueColumn, "7");
  ASSERT_TRUE(workspace.WriteFb(object).ok());
  auto written = original;
  // 8 bytes of fill put the first record word at byte 20, and the first value column belongs to
  // it.
  WriteWord(&written[20], 7 * 19685);
  EXPECT_EQ(ReadBytes(object), written);

  ASSERT_TRUE(ExportFb(SystemFileAccess(), fb, workspace.Table()).ok());
  const std::string line = "007.0 003.0 145.0 -006.0 \r\n";
  EXPECT_EQ(ReadBytes(fb), std::vector<std::uint8_t>(line.begin(), line.end()));

  // Nothing was made under a name changed on the way, and no temporary file is left.
  const std::string stem = Utf8(GetParam().stem);
  EXPECT_EQ(dir_.Names(GetParam().folder),
            (std::vector<std::string>{stem + ".3do", stem + ".fb", stem + ".trk"}));
}

TEST_P(FileNamesTest, AFailureNamesTheFileInUtf8) {
  FbWorkspace workspace;
  const auto result = workspace.ReadFb(Named(" missing.3do"));
  ASSERT_FALSE(result.ok());
  const std::string message = FailureMessage(result.failure());
  // The closing quote is part of the search, so the name must also end correctly in the message.
  const std::string name = Utf8(GetParam().stem) + " missing.3do\"";
  EXPECT_NE(message.find(name), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNamesTest,
    ::testing::Values(NameCase{"Ascii", u8"", u8"track"},
                      NameCase{"Spaces", u8"", u8" two  spaces"},
                      NameCase{"AccentedLetters", u8"", u8"Zoë piste"},
                      // Cyrillic and Chinese: no one Windows code page holds both.
                      NameCase{"TwoScripts", u8"", u8"Трасса 赛道"},
                      // A letter that UTF-16 stores as two units.
                      NameCase{"OutsideTheBasicPlane", u8"", u8"piste 𝔸"},
                      NameCase{"AccentedFolder", u8"Pistes d’été", u8"track"}),
    [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace kerbwise
