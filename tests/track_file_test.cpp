/*
 * Checks how ReadTrackFile turns the head of a track file into whole metres or a kind of failure.
 * Each case builds its bytes in memory, and the test writes them to a temporary file and reads
 * that through the machine's file access. The head is "KART", the word 3000 and the length, four
 * bytes each.
 */
#include "trackfiles/track_file.h"

#include <gtest/gtest.h>

#include "support/byte_image.h"
#include "support/temp_dir.h"
#include "trackfiles/failure.h"

namespace kerbwise {
namespace {

using testing::ByteImage;
using testing::TempDir;
using testing::TrackFile;

// `metres` decides which way the read must go: with a value `failure` is ignored, without one the
// read has to fail with that kind.
struct TrackFileCase {
  const char* name;
  ByteImage image;
  std::optional<std::int32_t> metres;  // the length, when the read succeeds
  FailureKind failure = FailureKind::NotTrackFile;
};

void PrintTo(const TrackFileCase& c, std::ostream* out) { *out << c.name; }

class ReadTrackFileTest : public ::testing::TestWithParam<TrackFileCase> {};

TEST_P(ReadTrackFileTest, GivesLengthOrFailure) {
  const TempDir dir;
  const auto path = dir.Write("track.trk", GetParam().image.bytes);
  const auto result = ReadTrackFile(SystemFileAccess(), path);
  if (GetParam().metres) {
    ASSERT_TRUE(result.ok()) << static_cast<int>(result.failure().kind);
    EXPECT_EQ(result.value(), *GetParam().metres);
  } else {
    ASSERT_FALSE(result.ok()) << result.value();
    EXPECT_EQ(result.failure().kind, GetParam().failure);
    EXPECT_EQ(result.failure().path, path);
  }
}

// A metre is 19685 units, and lengths round to the nearest: 1.5 metres is 29527.5, so 29527 gives
// 1 and 29528 gives 2; minus half is -9842.5, so -9843 gives -1 and -9842 gives 0. Fewer than
// eight bytes is no track file; eight to eleven with the right magic and version lack only the
// length.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTrackFileTest,
    ::testing::Values(
        TrackFileCase{"HundredMetres", TrackFile(100 * 19685), 100},
        TrackFileCase{"JustBelowOneAndAHalf", TrackFile(29527), 1},
        TrackFileCase{"JustAboveOneAndAHalf", TrackFile(29528), 2},
        TrackFileCase{"JustBelowMinusHalf", TrackFile(-9843), -1},
        TrackFileCase{"JustAboveMinusHalf", TrackFile(-9842), 0},
        TrackFileCase{"BytesAfterTheHeadIgnored", TrackFile(19685).Fill(1000), 1},
        TrackFileCase{"LowerCaseMagic", ByteImage{}.Text("kart").Word(3000).Word(19685), {}},
        TrackFileCase{"OtherMagic", ByteImage{}.Text("4OD3").Word(3000).Word(19685), {}},
        TrackFileCase{"VersionBelow", ByteImage{}.Text("KART").Word(2999).Word(19685), {}},
        TrackFileCase{"VersionAbove", ByteImage{}.Text("KART").Word(3001).Word(19685), {}},
        TrackFileCase{"Empty", ByteImage{}, {}},
        TrackFileCase{"SevenBytes", ByteImage{}.Text("KART").Fill(3, 0), {}},
        TrackFileCase{"EightBytesNoLength",
                      ByteImage{}.Text("KART").Word(3000),
                      {},
                      FailureKind::TrackLengthMissing},
        TrackFileCase{"ElevenBytesPartLength",
                      ByteImage{}.Text("KART").Word(3000).Fill(3, 0),
                      {},
                      FailureKind::TrackLengthMissing}),
    [](const auto& test) { return std::string(test.param.name); });

// A path that cannot be opened is told apart from a file with the wrong content, and the failure
// carries the error behind it.
TEST(ReadTrackFile, MissingFileAndFolderCannotBeOpened) {
  const TempDir dir;
  for (const auto& path : {dir.Path() / "missing.trk", dir.Path()}) {
    const auto result = ReadTrackFile(SystemFileAccess(), path);
    ASSERT_FALSE(result.ok()) << path;
    EXPECT_EQ(result.failure().kind, FailureKind::CannotOpen) << path;
    EXPECT_TRUE(result.failure().systemError) << path;
  }
}

}  // namespace
}  // namespace kerbwise
