/*
 * Builds a sparse file whose FB block starts just past 4 GiB, reads the block, writes new words
 * over it, then checks the raw bytes both there and where a position cut to 32 bits would land.
 * The file helpers go around the code under test, so an offset error there can't hide itself.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/byte_image.h"
#include "support/platform.h"
#include "support/temp_dir.h"
#include "trackfiles/fb_read.h"
#include "trackfiles/fb_write.h"

namespace kerbwise {
namespace {

using testing::ByteImage;
using testing::TempDir;
using testing::TrackObjectFile;

// The 64-bit operand matters: shifting a 32-bit int by 32 is undefined.
constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;

void PutAt(const std::filesystem::path& path, std::uint64_t offset,
           const std::vector<std::uint8_t>& bytes) {
  // Opening with `in` as well as `out` keeps the existing contents; `out` alone would truncate the
  // file.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good());
}

std::vector<std::uint8_t> GetAt(const std::filesystem::path& path, std::uint64_t offset,
                                std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::ifstream file(path, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  // A read that meets the end of the file early sets failbit, so missing bytes fail here instead
  // of passing as zeros.
  EXPECT_TRUE(file.good());
  return bytes;
}

// Past 4 GiB, a position kept anywhere in 32 bits wraps round to near the start of the file.
TEST(LargeFile, AnFbBlockPastFourGiBIsReadAndWrittenInPlace) {
  const TempDir dir;
  const auto path = dir.Write("large.3do", TrackObjectFile().bytes);
  ASSERT_TRUE(testing::MakeSparse(path));  // the gap before the block takes no room
  constexpr std::uint64_t kMarker = kFourGiB + 64;
  const std::vector<std::int32_t> stored{19685, 2 * 19685, 3 * 19685, 4 * 19685};
  PutAt(path, kMarker, ByteImage{}.FbBlock(stored).Fill(4).bytes);

  const auto block = ReadFbBlock(SystemFileAccess(), path);
  ASSERT_TRUE(block.ok()) << static_cast<int>(block.failure().kind);
  EXPECT_EQ(block.value().place.FbDataPos, kMarker + 8);
  EXPECT_EQ(block.value().words, stored);

  const std::vector<std::int32_t> written{-1, -2, -3, -4};
  ASSERT_TRUE(WriteFbBlock(SystemFileAccess(), path, block.value(), written).ok());
  EXPECT_EQ(GetAt(path, kMarker + 8, 16), ByteImage{}.Words(written).bytes);
  // 4 GiB + 72 wraps to 72, where the nonzero words would show.
  EXPECT_EQ(GetAt(path, kMarker + 8 - kFourGiB, 16), std::vector<std::uint8_t>(16, 0));
}

}  // namespace
}  // namespace kerbwise
