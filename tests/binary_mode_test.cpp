/*
 * Checks on real files that the track length reader and the FB block reader and writer pass bytes
 * through unchanged where text mode would alter them or stop early. Each test writes an image into
 * a temporary folder, runs the functions on it through the system's file access and compares the
 * results with known values or whole files.
 */
#include <gtest/gtest.h>

#include "support/byte_image.h"
#include "support/temp_dir.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"
#include "trackfiles/track_file.h"

namespace kerbwise {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::TrackObjectFile;

// Words whose bytes a file read or written as text would change: line feeds, carriage
// returns, and 0x1A, which ends a text file on Windows.
constexpr std::int32_t kLineEnds = 0x0A1A0D0A;  // bytes 0A 0D 1A 0A
const std::vector<std::int32_t> kTextBytes{kLineEnds, 0x0D0A0D0A, 0x1A1A1A1A, 0x0A0D0A0D};
const std::vector<std::int32_t> kMoreTextBytes{0x0D0D0D0D, 0x0A0A0A0A, 0x1A0A0D1A, 0x0D1A0A00};

TEST(BinaryMode, ATrackLengthOfLineEndBytesIsReadWhole) {
  const TempDir dir;
  const auto path = dir.Write("track.trk", testing::TrackFile(kLineEnds).Text("\r\n\x1a").bytes);
  const auto result = ReadTrackFile(SystemFileAccess(), path);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value(), 8610);  // 169479434 / 19685 = 8609.57
}

TEST(BinaryMode, AnFbBlockOfLineEndBytesIsReadAndWrittenByteForByte) {
  const TempDir dir;
  const auto original = TrackObjectFile()
                            .Text("\r\n\x1a\n\r\r\n")
                            .Fill(1, 0x1A)
                            .FbBlock(kTextBytes)
                            .Text("\n\r\n\x1a")
                            .bytes;
  const auto path = dir.Write("track.3do", original);

  const auto block = ReadFbBlock(SystemFileAccess(), path);
  ASSERT_TRUE(block.ok());
  // 4 bytes of magic, 7 of text and 1 filled put the marker at 12; the marker and the count take 8
  // more.
  EXPECT_EQ(block.value().place.FbDataPos, 20u);
  EXPECT_EQ(block.value().words, kTextBytes);

  ASSERT_TRUE(WriteFbBlock(SystemFileAccess(), path, block.value(), kMoreTextBytes).ok());
  // The expected file differs from the original only in the four words from byte 20 on, so a
  // changed byte elsewhere or a changed file size shows too.
  auto expected = original;
  for (std::size_t i = 0; i < kMoreTextBytes.size(); ++i) {
    WriteWord(&expected[20 + 4 * i], kMoreTextBytes[i]);
  }
  EXPECT_EQ(ReadBytes(path), expected);
}

}  // namespace
}  // namespace kerbwise
