#include "filesystem/mapped_file_view.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "filesystem/bus_error_guard.h"

namespace kerbwise {
namespace {

// The file systems whose pages another machine or a program in user space may take away or
// change beneath a mapping, or fill slowly a page at a time, by their statfs magic: NFS, SMB,
// CIFS, SMB2, FUSE, 9P, Ceph, AFS, Coda, Lustre and GFS2. Their files keep to reads.
constexpr std::array<std::uint32_t, 11> kNotLocal = {
    0x6969U,     0x517BU,     0xFF534D42U, 0xFE534D42U, 0x65735546U, 0x01021997U,
    0x00C36400U, 0x5346414FU, 0x73757245U, 0x0BD00BD0U, 0x01161970U};

bool OnLocalFileSystem(int descriptor) {
  struct statfs system = {};
  if (fstatfs(descriptor, &system) != 0) return false;
  const auto type = static_cast<std::uint32_t>(system.f_type);
  return std::find(kNotLocal.begin(), kNotLocal.end(), type) == kNotLocal.end();
}

class MappedFileView final : public FileView {
 public:
  MappedFileView(void* mapping, std::size_t mappedBytes, std::size_t skip)
      : mapping_(static_cast<std::uint8_t*>(mapping)), mappedBytes_(mappedBytes), skip_(skip) {}
  ~MappedFileView() override { munmap(mapping_, mappedBytes_); }

  const std::uint8_t* Bytes() const override { return mapping_ + skip_; }

  // Asks mincore for the pages' state. Where the process neither owns the file nor may write
  // it, the system answers only for the pages this process has touched already, so the rest
  // read as out of memory and are read by ReadAt.
  bool InMemory(std::uint64_t at, std::uint64_t size) override {
    if (size == 0) return true;
    const std::size_t page = PageBytes();
    const std::size_t first = (skip_ + at) / page * page;
    const std::size_t end = skip_ + at + size;
    pages_.resize((end - first + page - 1) / page);
    if (mincore(mapping_ + first, end - first, pages_.data()) != 0) return false;
    return std::all_of(pages_.begin(), pages_.end(),
                       [](unsigned char state) { return (state & 1U) != 0; });
  }

 private:
  static std::size_t PageBytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

  bool TouchWith(void (*touch)(void*), void* context) override {
    return BusErrorGuard::Run(mapping_, mapping_ + mappedBytes_, touch, context);
  }

  std::uint8_t* mapping_;
  std::size_t mappedBytes_;
  std::size_t skip_;
  std::vector<unsigned char> pages_;
  BusErrorGuard guard_;  // takes the bus errors of Run while the view lives
};

}  // namespace

std::unique_ptr<FileView> MapFileView(int descriptor, std::uint64_t offset, std::uint64_t size) {
  struct stat status = {};
  if (size == 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      !OnLocalFileSystem(descriptor)) {
    return nullptr;
  }
  const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const std::uint64_t start = offset / page * page;
  const std::uint64_t bytes = offset + size - start;
  if (bytes > SIZE_MAX) return nullptr;
  // Never told to read ahead in order: the scan goes down the file, which such a hint makes
  // many times slower.
  void* mapping = mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ, MAP_SHARED, descriptor,
                       static_cast<off_t>(start));
  if (mapping == MAP_FAILED) return nullptr;
  return std::make_unique<MappedFileView>(mapping, static_cast<std::size_t>(bytes),
                                          static_cast<std::size_t>(offset - start));
}

}  // namespace kerbwise
