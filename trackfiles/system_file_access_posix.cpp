/*
 * Implements the file interface on POSIX calls. SystemFileAccess hands out one shared
 * PosixFileAccess, whose Open yields a PosixFile that owns its descriptor until Close or
 * destruction. Reads and writes carry their own offset, so no file position is shared between
 * calls. Failures come back as errno values in the generic category, and output parameters are set
 * only on success.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "trackfiles/file_access.h"

namespace kerbwise {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

class PosixFile final : public OpenFile {
 public:
  explicit PosixFile(int descriptor) : descriptor_(descriptor) {}
  ~PosixFile() override { Close(); }

  std::error_code Size(std::uint64_t& size) override {
    struct stat status {};
    if (fstat(descriptor_, &status) != 0) return LastError();
    size = static_cast<std::uint64_t>(status.st_size);
    return {};
  }

  std::error_code ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes,
                         std::size_t& done) override {
    // A signal may interrupt the call before any byte moves, so only EINTR is retried. Fewer bytes
    // than asked, or zero at the end of the file, is still success, and the caller must look at
    // done.
    ssize_t got = 0;
    do {
      got = pread(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return LastError();
    done = static_cast<std::size_t>(got);
    return {};
  }

  void ReadAhead(std::uint64_t offset, std::uint64_t length) override {
    if (length == 0) return;
#ifdef RWF_NOWAIT
    // The system looks up every page of the range to see what it must read, which for a file
    // in memory costs about half as much as reading it. A read of one byte that may not wait
    // for the disk tells cheaply whether the range is in memory already.
    std::uint8_t probe = 0;
    iovec into{&probe, 1};
    // The last byte stands for the whole range: offset 4096 and length 8192 probe byte 12287. A
    // length of zero has returned above, so the subtraction cannot fall below offset. Any result
    // but one byte goes on to the advice below.
    if (preadv2(descriptor_, &into, 1, static_cast<off_t>(offset + length - 1), RWF_NOWAIT) == 1) {
      return;
    }
#endif
    posix_fadvise(descriptor_, static_cast<off_t>(offset), static_cast<off_t>(length),
                  POSIX_FADV_WILLNEED);
  }

  std::error_code WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes,
                          std::size_t& done) override {
    ssize_t put = 0;
    do {
      put = pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    } while (put < 0 && errno == EINTR);
    if (put < 0) return LastError();
    done = static_cast<std::size_t>(put);
    return {};
  }

  std::error_code Flush() override {
    // EINVAL and EROFS mean that the descriptor does not support syncing, as with a pipe, so they
    // count as success.
    if (fsync(descriptor_) != 0 && errno != EINVAL && errno != EROFS) return LastError();
    return {};
  }

  std::error_code Close() override {
    if (descriptor_ < 0) return {};
    const int descriptor = descriptor_;
    // Forgotten before close runs, so that a second Close, or the destructor after it, cannot
    // close a number the system has since given to another file.
    descriptor_ = -1;
    if (close(descriptor) != 0 && errno != EINTR) return LastError();
    return {};
  }

 private:
  int descriptor_;
};

int OpenFlags(OpenMode mode) {
  // O_NONBLOCK keeps the open of a named pipe from waiting for its other end; regular files
  // ignore it.
  constexpr int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  switch (mode) {
    case OpenMode::Read:
      return common | O_RDONLY;
    case OpenMode::ReadWrite:
      return common | O_RDWR;
    case OpenMode::CreateNew:
      // O_EXCL makes the open fail with EEXIST when the name is taken, so an existing file is
      // never opened here.
      return common | O_WRONLY | O_CREAT | O_EXCL;
    case OpenMode::WriteInto:
      // Without O_CREAT or O_TRUNC, the target must exist and keeps the content that is not
      // overwritten.
      return common | O_WRONLY;
  }
  return common | O_RDONLY;
}

class PosixFileAccess final : public FileAccess {
 public:
  std::error_code Open(const std::filesystem::path& path, OpenMode mode,
                       std::unique_ptr<OpenFile>& file) override {
    const int descriptor = open(path.c_str(), OpenFlags(mode), 0666);
    if (descriptor < 0) return LastError();
    // Owned from here on, so each early return below closes the descriptor. LastError reads errno
    // before that close can change it.
    auto opened = std::make_unique<PosixFile>(descriptor);
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return LastError();
    // Judged on the open descriptor rather than the path, so the answer holds for the very file
    // that was opened.
    if (mode != OpenMode::WriteInto && !S_ISREG(status.st_mode)) {
      return FileAccessError::NotRegularFile;
    }
    // Reads and writes of regular files wait as usual.
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) return LastError();
    file = std::move(opened);
    return {};
  }

  PathKind KindOf(const std::filesystem::path& path) override {
    struct stat status {};
    // stat follows symbolic links: a link counts as what it leads to, and one that leads nowhere
    // is Missing.
    if (stat(path.c_str(), &status) != 0) return PathKind::Missing;
    if (S_ISREG(status.st_mode)) return PathKind::RegularFile;
    if (S_ISDIR(status.st_mode)) return PathKind::Folder;
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) return PathKind::Stream;
    return PathKind::Other;
  }

  std::error_code Rename(const std::filesystem::path& from,
                         const std::filesystem::path& to) override {
    if (rename(from.c_str(), to.c_str()) != 0) return LastError();
    return {};
  }

  std::error_code Remove(const std::filesystem::path& path) override {
    if (unlink(path.c_str()) != 0) return LastError();
    return {};
  }

  std::error_code FlushFolder(const std::filesystem::path& folder) override {
    // The parent path of a bare file name is empty, which open would refuse; it means the current
    // folder.
    const std::filesystem::path name = folder.empty() ? "." : folder;
    const int descriptor = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return LastError();
    PosixFile opened(descriptor);
    const std::error_code error = opened.Flush();
    const std::error_code closeError = opened.Close();
    // The flush error wins, since it came first; a close error shows only when the flush
    // succeeded.
    return error ? error : closeError;
  }
};

}  // namespace

FileAccess& SystemFileAccess() {
  static PosixFileAccess access;
  return access;
}

}  // namespace kerbwise
