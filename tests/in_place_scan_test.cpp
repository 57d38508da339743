// The scan's search in place, through the file's view, against today's reads: every kind of
// file gives the block that reads alone give, a view that fails leaves the scan to its reads,
// and a file cut short while a window is searched in place is refused as a short file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/word.h"
#include "filesystem/file_access.h"
#include "support/byte_image.h"
#include "support/faulty_file_access.h"
#include "support/temp_dir.h"
#include "trackfiles/fb_scan.h"
#include "trackfiles/tuned_scan.h"

namespace kerbwise {
namespace {

using testing::ByteImage;

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;
constexpr std::uint64_t kGiB = 1024 * kMiB;

// A track object file of `size` bytes with the block of four sample records at `marker`:
// sparse, or written whole, with bytes 0xAB, which a file system without holes keeps in memory.
void PlantBlock(const std::filesystem::path& path, std::uint64_t size, std::uint64_t marker,
                bool sparse = false) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(descriptor, 0);
  if (sparse) {
    ASSERT_EQ(ftruncate(descriptor, static_cast<off_t>(size)), 0);
  } else {
    const std::vector<std::uint8_t> whole(size, 0xAB);
    ASSERT_EQ(write(descriptor, whole.data(), whole.size()), static_cast<ssize_t>(whole.size()));
  }
  const auto head = ByteImage{}.Text("4OD3").Fill(60).bytes;
  const auto block = ByteImage{}.FbBlock(testing::SampleRecordWords(4)).bytes;
  ASSERT_EQ(pwrite(descriptor, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(pwrite(descriptor, block.data(), block.size(), static_cast<off_t>(marker)),
            static_cast<ssize_t>(block.size()));
  close(descriptor);
}

void DropFromCache(const std::filesystem::path& path) {
  const int descriptor = open(path.c_str(), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  fdatasync(descriptor);
  ASSERT_EQ(posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED), 0);
  close(descriptor);
}

// The read, counting the chunks that it searched in place.
struct CountedRead {
  Result<FbBlock, Failure> block;
  int inPlace = 0;
};
CountedRead ReadCounted(FileAccess& files, const std::filesystem::path& path, ScanTuning tuning) {
  int inPlace = 0;
  const std::function<void(std::uint64_t)> count = [&](std::uint64_t) { ++inPlace; };
  tuning.beforeInPlaceSearch = &count;
  auto block = ReadFbBlock(files, path, nullptr, tuning);
  return {std::move(block), inPlace};
}

enum class InPlace { Some, FewerThanCached, None };

struct FileCase {
  const char* name;
  std::uint64_t size;
  std::uint64_t marker;
  // Where the file is made (the test's folder when empty), and what is done to it before.
  std::filesystem::path folder;
  std::function<void(const std::filesystem::path&)> prepare;
  InPlace inPlace;
  bool sparse = false;
};

class FileKinds : public ::testing::TestWithParam<FileCase> {};

// Today's reads are those of a file that offers no view: the fault-injecting file access
// armed with no fault offers none.
TEST_P(FileKinds, GiveTheBlockThatReadsAloneGive) {
  const FileCase& c = GetParam();
  const testing::TempDir own;
  if (!c.folder.empty() && !std::filesystem::is_directory(c.folder)) {
    GTEST_SKIP() << c.folder << " is missing";
  }
  const auto path =
      (c.folder.empty() ? own.Path() : c.folder) / ("in-place-" + std::string(c.name) + ".3do");
  PlantBlock(path, c.size, c.marker, c.sparse);
  for (const ScanTuning& tuning :
       {ScanTuning{}, ScanTuning{.chunkWords = 1024, .firstReadWords = 2}}) {
    SCOPED_TRACE("chunk of " + std::to_string(tuning.chunkWords) + " words");
    testing::FaultyFileAccess readsAlone;
    readsAlone.Arm({});
    const auto reads = ReadFbBlock(readsAlone, path, nullptr, tuning);
    ASSERT_TRUE(reads.ok());
    EXPECT_EQ(reads.value().place, (FbBlockPlace{.FbDataPos = c.marker + 8, .FbWordCount = 16}));
    if (c.prepare) c.prepare(path);
    const CountedRead viewed = ReadCounted(SystemFileAccess(), path, tuning);
    ASSERT_TRUE(viewed.block.ok()) << viewed.block.failure().systemError.message();
    EXPECT_EQ(viewed.block.value().place, reads.value().place);
    EXPECT_EQ(viewed.block.value().words, reads.value().words);
    switch (c.inPlace) {
      case InPlace::Some:
        EXPECT_GT(viewed.inPlace, 0);
        break;
      case InPlace::FewerThanCached:
        // The pages that the cold read brought in are in memory now.
        EXPECT_LT(viewed.inPlace, ReadCounted(SystemFileAccess(), path, tuning).inPlace);
        break;
      case InPlace::None:
        EXPECT_EQ(viewed.inPlace, 0);
        break;
    }
  }
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileKinds,
    ::testing::Values(
        FileCase{"Cached", 3 * kMiB, kMiB, {}, nullptr, InPlace::Some},
        FileCase{"AtTheStart", 3 * kMiB, 64, {}, nullptr, InPlace::Some},
        FileCase{"DroppedFromTheCache", 3 * kMiB, 64, {}, DropFromCache, InPlace::FewerThanCached},
        FileCase{"OnTmpfs", 3 * kMiB, 64, "/dev/shm", nullptr, InPlace::Some},
        // Its candidates do not lie on words of the view.
        FileCase{"SizeNoMultipleOfFour", 3 * kMiB + 2, 66, {}, nullptr, InPlace::None},
        FileCase{"SparseBlockPastFourGiB",
                 4 * kGiB + kMiB,
                 4 * kGiB + 64 * kKiB,
                 {},
                 nullptr,
                 InPlace::Some,
                 true},
        FileCase{"SparseScanCrossingFourGiB",
                 4 * kGiB + 256 * kKiB,
                 4 * kGiB - 256 * kKiB,
                 {},
                 nullptr,
                 InPlace::Some,
                 true}),
    [](const auto& param) { return std::string(param.param.name); });

// Beyond the distance from the end that the tuning names, chunks in memory are read, not
// searched in place, and the block found is the one that reads alone find.
TEST(InPlaceScan, SearchesInPlaceOnlyWithinItsReachOfTheEnd) {
  const testing::TempDir folder;
  const auto path = folder.Path() / "far.3do";
  constexpr std::uint64_t kSize = 3 * kMiB;
  constexpr std::uint64_t kReach = kMiB;
  PlantBlock(path, kSize, 64);
  const ScanTuning tuning{.chunkWords = 1024, .inPlaceBytes = kReach};
  testing::FaultyFileAccess readsAlone;
  readsAlone.Arm({});
  const auto reads = ReadFbBlock(readsAlone, path, nullptr, tuning);
  ASSERT_TRUE(reads.ok());
  ReadCounted(SystemFileAccess(), path, tuning);  // so that its pages are in memory
  std::uint64_t farthest = 0;
  int searched = 0;
  const std::function<void(std::uint64_t)> note = [&](std::uint64_t chunk) {
    farthest = std::max(farthest, kSize - chunk);
    ++searched;
  };
  ScanTuning noted = tuning;
  noted.beforeInPlaceSearch = &note;
  const auto viewed = ReadFbBlock(SystemFileAccess(), path, nullptr, noted);
  ASSERT_TRUE(viewed.ok());
  EXPECT_EQ(viewed.value().place, reads.value().place);
  EXPECT_EQ(viewed.value().words, reads.value().words);
  EXPECT_GT(searched, 0);
  EXPECT_LE(farthest, kReach);
}

// A named pipe offers no view, and is refused as it is without one.
TEST(InPlaceScan, APipeOffersNoView) {
  const testing::TempDir folder;
  const auto path = folder.Path() / "pipe.3do";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const int writer = open(path.c_str(), O_RDWR);  // so that the read end does not wait
  ASSERT_GE(writer, 0);
  auto opened = SystemFileAccess().Open(path, OpenMode::ReadFrom);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.value()->ViewOf(0, 4096), nullptr);
  const CountedRead viewed = ReadCounted(SystemFileAccess(), path, {});
  ASSERT_FALSE(viewed.block.ok());
  EXPECT_EQ(viewed.block.failure().kind, FailureKind::CannotOpen);
  EXPECT_EQ(viewed.block.failure().systemError, FileAccessError::NotRegularFile);
  close(writer);
}

// An open file of bytes in memory, offering a view of them whose answers the case sets.
struct ViewFaults {
  bool refuse = false;       // ViewOf gives none
  bool outOfMemory = false;  // InMemory says no
  int failTouch = 0;         // the touch of this number, counted from 1, fails; 0 none
};

class MemoryView final : public FileView {
 public:
  MemoryView(const std::uint8_t* bytes, const ViewFaults& faults, int& touches)
      : bytes_(bytes), faults_(faults), touches_(touches) {}
  const std::uint8_t* Bytes() const override { return bytes_; }
  bool InMemory(std::uint64_t /*at*/, std::uint64_t /*size*/) override {
    return !faults_.outOfMemory;
  }

 private:
  bool TouchWith(void (*touch)(void*), void* context) override {
    if (++touches_ == faults_.failTouch) return false;
    touch(context);
    return true;
  }
  const std::uint8_t* bytes_;
  const ViewFaults& faults_;
  int& touches_;
};

class MemoryFile final : public OpenFile {
 public:
  MemoryFile(std::vector<std::uint8_t> bytes, ViewFaults faults)
      : bytes_(std::move(bytes)), faults_(faults) {}
  int touches = 0;
  int reads = 0;

  IoResult<std::uint64_t> Size() override { return bytes_.size(); }
  IoResult<FileIdentity> Identity() override { return FileIdentity{}; }
  IoStatus Lock(FileLock /*lock*/) override { return Done{}; }
  IoResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    ++reads;
    const std::size_t count = std::min<std::uint64_t>(bytes.size(), bytes_.size() - offset);
    std::memcpy(bytes.data(), bytes_.data() + offset, count);
    return count;
  }
  std::unique_ptr<FileView> ViewOf(std::uint64_t offset, std::uint64_t /*size*/) override {
    if (faults_.refuse) return nullptr;
    return std::make_unique<MemoryView>(bytes_.data() + offset, faults_, touches);
  }
  IoResult<std::size_t> WriteAt(std::uint64_t, std::span<const std::uint8_t>) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  IoResult<std::size_t> Write(std::span<const std::uint8_t>) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  IoResult<FilePermissions> Permissions() override { return FilePermissions{}; }
  IoStatus SetPermissions(const FilePermissions&) override { return Done{}; }
  IoStatus Flush() override { return Done{}; }
  IoStatus Close() override { return Done{}; }

 private:
  std::vector<std::uint8_t> bytes_;
  ViewFaults faults_;
};

struct ViewFaultCase {
  const char* name;
  ViewFaults faults;
};

class ViewFaultsTest : public ::testing::TestWithParam<ViewFaultCase> {};

// A view refused, out of memory or whose touch fails leaves the scan to its reads, which find
// the block that a scan of reads alone finds. After a failing touch the view is not used again.
TEST_P(ViewFaultsTest, LeaveTheScanToItsReads) {
  const ViewFaultCase& c = GetParam();
  // A block in the window below the first read, in the chunk above the lowest, and a word 16
  // with a bad count above it, so that the search touches the view for the block's area too.
  const auto image = ByteImage{}
                         .Text("4OD3")
                         .Fill(60)
                         .FbBlock(testing::SampleRecordWords(4))
                         .Fill(8 * kKiB)
                         .Word(16)
                         .Word(-1)
                         .Fill(16 * kKiB)
                         .bytes;
  constexpr ScanTuning kTuning{.chunkWords = 1024, .firstReadWords = 512};
  MemoryFile reference(image, {.refuse = true});
  const auto expected = FindFbBlock(reference, image.size(), nullptr, kTuning);
  ASSERT_TRUE(expected.ok());
  ASSERT_TRUE(expected.value().place);
  MemoryFile file(image, c.faults);
  const auto found = FindFbBlock(file, image.size(), nullptr, kTuning);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value().place, expected.value().place);
  EXPECT_EQ(found.value().words, expected.value().words);
  ASSERT_TRUE(found.value().nearestRejected);
  EXPECT_EQ(found.value().nearestRejected->count, -1);
  if (c.faults.failTouch != 0) {
    EXPECT_EQ(file.touches, c.faults.failTouch);
  }
  if (c.faults.refuse || c.faults.outOfMemory) {
    EXPECT_EQ(file.touches, 0);
  }
  EXPECT_GT(file.reads, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewFaultsTest,
                         ::testing::Values(ViewFaultCase{"Refused", {.refuse = true}},
                                           ViewFaultCase{"OutOfMemory", {.outOfMemory = true}},
                                           ViewFaultCase{"FirstTouchFails", {.failTouch = 1}},
                                           ViewFaultCase{"SecondTouchFails", {.failTouch = 2}},
                                           ViewFaultCase{"ThirdTouchFails", {.failTouch = 3}}),
                         [](const auto& param) { return std::string(param.param.name); });

struct CutCase {
  const char* name;
  int atSearch;             // the search in place, counted from 1, before which the file is cut
  std::uint64_t intoChunk;  // how far into that search's chunk it is cut
};

class CutShort : public ::testing::TestWithParam<CutCase> {};

// Another thread cuts the file short just before a chunk is searched in place: the program
// lives on, the scan reads on from that chunk and refuses the file as one that ends too soon.
TEST_P(CutShort, WhileAWindowIsSearchedInPlaceIsRefusedAsAShortFile) {
  const CutCase& c = GetParam();
  const testing::TempDir folder;
  const auto path = folder.Path() / "cut.3do";
  PlantBlock(path, 4 * kMiB, 64);
  ReadCounted(SystemFileAccess(), path, {});  // so that its pages are in memory
  int searches = 0;
  std::optional<std::uint64_t> cutAt;
  const std::function<void(std::uint64_t)> cut = [&](std::uint64_t chunk) {
    if (++searches != c.atSearch) return;
    cutAt = chunk + c.intoChunk;
    std::thread([&] { ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(*cutAt)), 0); }).join();
  };
  const auto block = ReadFbBlock(SystemFileAccess(), path, nullptr, {.beforeInPlaceSearch = &cut});
  ASSERT_TRUE(cutAt) << "no chunk was searched in place";
  EXPECT_EQ(searches, c.atSearch) << "searched in place after the cut";
  EXPECT_EQ(std::filesystem::file_size(path), *cutAt);
  ASSERT_FALSE(block.ok());
  EXPECT_EQ(block.failure().kind, FailureKind::CannotRead);
  EXPECT_EQ(block.failure().systemError, FileAccessError::EndOfFile);
}

INSTANTIATE_TEST_SUITE_P(Cases, CutShort,
                         ::testing::Values(CutCase{"AtTheFirstChunk", 1, 0},
                                           CutCase{"InsideTheThirdChunk", 3, 4096 + 100}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kerbwise
