#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "filesystem/io_result.h"
#include "filesystem/mapped_file_view.h"

namespace kerbwise {
namespace {

// As many links as Linux follows in one path.
constexpr int kMostLinksFollowed = 40;

std::error_code LastError() { return {errno, std::generic_category()}; }

std::chrono::system_clock::time_point TimeOf(const timespec& time) {
  return std::chrono::system_clock::time_point{
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds{time.tv_sec} + std::chrono::nanoseconds{time.tv_nsec})};
}

// A write into a pipe that nobody reads any more raises SIGPIPE, which would end the program.
// While one of these lives, the signal is held back from this thread; one raised meanwhile is
// taken before the signal is let through again, and the write gives EPIPE instead.
class BrokenPipeSignalHeld {
 public:
  BrokenPipeSignalHeld() {
    sigemptyset(&pipeSignal_);
    sigaddset(&pipeSignal_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previous_);
    wasPending_ = Pending();
  }
  BrokenPipeSignalHeld(const BrokenPipeSignalHeld&) = delete;
  BrokenPipeSignalHeld& operator=(const BrokenPipeSignalHeld&) = delete;
  ~BrokenPipeSignalHeld() {
    int taken = 0;
    if (!wasPending_ && Pending()) sigwait(&pipeSignal_, &taken);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  static bool Pending() {
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  }

  sigset_t pipeSignal_{};
  sigset_t previous_{};
  bool wasPending_ = false;
};

// The extended attribute that holds a file's access list, where it has one beyond the bits.
constexpr const char* kAccessList = "system.posix_acl_access";

bool HasAccessList(const std::vector<ExtendedAttribute>& attributes) {
  return std::any_of(attributes.begin(), attributes.end(), [](const ExtendedAttribute& attribute) {
    return attribute.name == kAccessList;
  });
}

// Asks `read` for the size its answer needs, then makes that call into bytes of that size; the
// attributes of a file may change between the two calls, so they are tried again then.
template <typename Read>
IoResult<std::vector<char>> ReadSized(Read read) {
  std::vector<char> bytes;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return LastError();
    bytes.resize(static_cast<std::size_t>(size));
    const ssize_t got = read(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<std::size_t>(got));
      return bytes;
    }
    if (errno != ERANGE) return LastError();
  }
  return std::make_error_code(std::errc::result_out_of_range);
}

// Every extended attribute of the open file that the process may read. A file system that keeps
// none gives none.
IoResult<std::vector<ExtendedAttribute>> ReadAttributes(int descriptor) {
  const auto names = ReadSized(
      [descriptor](char* bytes, std::size_t size) { return flistxattr(descriptor, bytes, size); });
  if (!names.ok() && names.failure() == std::errc::not_supported) {
    return std::vector<ExtendedAttribute>{};
  }
  if (!names.ok()) return names.failure();
  const std::vector<char>& list = names.value();
  std::vector<ExtendedAttribute> attributes;
  for (std::size_t at = 0; at < list.size(); at += std::strlen(&list[at]) + 1) {
    const char* name = &list[at];
    const auto value = ReadSized([descriptor, name](char* bytes, std::size_t size) {
      return fgetxattr(descriptor, name, bytes, size);
    });
    if (!value.ok()) {
      // One removed since the list was made, or that the process may not read, is left out.
      if (value.failure() == std::errc::no_message_available ||
          value.failure() == std::errc::permission_denied) {
        continue;
      }
      return value.failure();
    }
    attributes.push_back({name, {value.value().begin(), value.value().end()}});
  }
  return attributes;
}

// The permissions that an access list entry grants, as the three bits of a mode.
std::uint32_t BitsOf(acl_entry_t entry) {
  acl_permset_t granted = nullptr;
  if (acl_get_permset(entry, &granted) != 0) return 0;
  return (acl_get_perm(granted, ACL_READ) == 1 ? 04U : 0U) |
         (acl_get_perm(granted, ACL_WRITE) == 1 ? 02U : 0U) |
         (acl_get_perm(granted, ACL_EXECUTE) == 1 ? 01U : 0U);
}

// The mode of an open file with an access list, its group bits lowered to what the list grants
// the file's group: the mode shows the list's mask there, which bounds what the list grants
// other users and groups but may be more than it grants the group, so that the bits alone,
// should the list be lost, never grant anyone more than the list did.
IoResult<std::uint32_t> LoweredGroupBits(int descriptor, std::uint32_t mode) {
  const std::unique_ptr<std::remove_pointer_t<acl_t>, decltype(&acl_free)> list(
      acl_get_fd(descriptor), &acl_free);
  if (list == nullptr) return LastError();
  std::uint32_t group = 07;
  std::uint32_t mask = 07;
  acl_entry_t entry = nullptr;
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(list.get(), which, &entry) == 1;
       which = ACL_NEXT_ENTRY) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    if (acl_get_tag_type(entry, &tag) != 0) continue;
    if (tag == ACL_GROUP_OBJ) group = BitsOf(entry);
    if (tag == ACL_MASK) mask = BitsOf(entry);
  }
  return (mode & ~070U) | ((group & mask) << 3U);
}

// Makes a call that reads or writes bytes again while a signal interrupts it before it has
// moved any; gives how many it moved.
template <typename Call>
IoResult<std::size_t> Retried(Call call) {
  ssize_t moved = 0;
  do {
    moved = call();
  } while (moved < 0 && errno == EINTR);
  if (moved < 0) return LastError();
  return static_cast<std::size_t>(moved);
}

FileIdentity IdentityOf(const struct stat& status) {
  return {.device = static_cast<std::uint64_t>(status.st_dev),
          .file = static_cast<std::uint64_t>(status.st_ino)};
}

// The answers of fcntl and flock that say that the file system keeps no locks: NFS without its
// lock service, and file systems that take no part in them.
bool LocksUnsupported(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// What a call that takes a lock of one kind gave: 0, or -1 with errno set; `conflict` is the
// errno by which it says that another holds a lock in the way.
IoStatus Locked(int answer, std::initializer_list<int> conflict) {
  if (answer == 0) return Done{};
  if (std::find(conflict.begin(), conflict.end(), errno) != conflict.end()) {
    return make_error_code(FileAccessError::InUse);
  }
  if (LocksUnsupported(errno)) return make_error_code(FileAccessError::LocksUnsupported);
  return LastError();
}

class PosixFile final : public OpenFile {
 public:
  explicit PosixFile(int descriptor) : descriptor_(descriptor) {}
  // A file whose size was just looked at; it is given to the first Size, unless the file was
  // written to before, and looked at afresh by later ones, which may follow other programs'
  // changes.
  PosixFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), knownSize_(size) {}
  // Closing is all a destructor can do; an error there has no one to go to.
  ~PosixFile() override { static_cast<void>(Close()); }

  IoResult<std::uint64_t> Size() override {
    if (knownSize_) return *std::exchange(knownSize_, std::nullopt);
    struct stat status {};
    if (fstat(descriptor_, &status) != 0) return LastError();
    return static_cast<std::uint64_t>(status.st_size);
  }

  IoResult<FileIdentity> Identity() override {
    struct stat status {};
    if (fstat(descriptor_, &status) != 0) return LastError();
    return IdentityOf(status);
  }

  // An open file description's lock (F_OFD_SETLK), which POSIX record locks of other
  // programs conflict with too, and a flock: a program that takes one kind sees only that kind.
  // Where the file system keeps only one of the two, that one is enough.
  IoStatus Lock(FileLock lock) override {
    const bool exclusive = lock == FileLock::Exclusive;
    struct flock range {};
    range.l_type = exclusive ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    const IoStatus recordLock = Locked(fcntl(descriptor_, F_OFD_SETLK, &range), {EAGAIN, EACCES});
    if (!recordLock.ok() && recordLock.failure() != FileAccessError::LocksUnsupported) {
      return recordLock;
    }
    const IoStatus wholeLock =
        Locked(flock(descriptor_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB), {EWOULDBLOCK});
    if (wholeLock.ok() || !recordLock.ok()) return wholeLock;
    if (wholeLock.failure() == FileAccessError::LocksUnsupported) return Done{};
    range.l_type = F_UNLCK;
    fcntl(descriptor_, F_OFD_SETLK, &range);
    return wholeLock;
  }

  IoResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    const IoResult<std::size_t> read = Retried(
        [&] { return pread(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset)); });
    if (read.ok() || read.failure() != std::errc::invalid_seek) return read;
    return Retried([&] { return ::read(descriptor_, bytes.data(), bytes.size()); });
  }

  std::unique_ptr<FileView> ViewOf(std::uint64_t offset, std::uint64_t size) override {
    return MapFileView(descriptor_, offset, size);
  }

  IoResult<std::size_t> WriteAt(std::uint64_t offset,
                                std::span<const std::uint8_t> bytes) override {
    knownSize_.reset();
    return Retried([&] {
      return pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    });
  }

  IoResult<std::size_t> Write(std::span<const std::uint8_t> bytes) override {
    knownSize_.reset();
    const BrokenPipeSignalHeld held;
    return Retried([&] { return write(descriptor_, bytes.data(), bytes.size()); });
  }

  IoResult<FilePermissions> Permissions() override {
    struct stat status {};
    if (fstat(descriptor_, &status) != 0) return LastError();
    auto attributes = ReadAttributes(descriptor_);
    if (!attributes.ok()) return attributes.failure();
    FilePermissions permissions{.mode = static_cast<std::uint32_t>(status.st_mode & 0777),
                                .owner = status.st_uid,
                                .group = status.st_gid,
                                .attributes = std::move(attributes.value())};
    if (HasAccessList(permissions.attributes)) {
      const auto mode = LoweredGroupBits(descriptor_, permissions.mode);
      if (!mode.ok()) return mode.failure();
      permissions.mode = mode.value();
    }
    return permissions;
  }

  IoStatus SetPermissions(const FilePermissions& permissions) override {
    // The owner first: giving a file away may clear bits that the mode then sets again. A user
    // may give a file no owner but himself, and only a group he belongs to.
    if (fchown(descriptor_, permissions.owner, permissions.group) != 0) {
      if (errno != EPERM) return LastError();
      if (fchown(descriptor_, static_cast<uid_t>(-1), permissions.group) != 0 && errno != EPERM) {
        return LastError();
      }
    }
    if (fchmod(descriptor_, permissions.mode) != 0) return LastError();
    // Then the attributes, the access list among them, which sets the group bits to its mask
    // again. One that the process may not set, or that the file system takes no part of, is
    // left out.
    for (const ExtendedAttribute& attribute : permissions.attributes) {
      fsetxattr(descriptor_, attribute.name.c_str(), attribute.value.data(), attribute.value.size(),
                0);
    }
    if (!HasAccessList(permissions.attributes)) fremovexattr(descriptor_, kAccessList);
    return Done{};
  }

  IoStatus Flush() override {
    if (fsync(descriptor_) != 0 && errno != EINVAL && errno != EROFS) return LastError();
    return Done{};
  }

  IoStatus Close() override {
    if (descriptor_ < 0) return Done{};
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (close(descriptor) != 0 && errno != EINTR) return LastError();
    return Done{};
  }

 private:
  int descriptor_;
  std::optional<std::uint64_t> knownSize_;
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
    case OpenMode::CreatePrivate:
      return common | O_WRONLY | O_CREAT | O_EXCL;
    case OpenMode::WriteInto:
      return common | O_WRONLY;
    case OpenMode::ReadFrom:
      // A file of values read from a named pipe waits for its writer, as any reader does.
      return (common & ~O_NONBLOCK) | O_RDONLY;
  }
  return common | O_RDONLY;
}

// Whether reads and writes of the file opened wait whatever O_NONBLOCK says, so that the flag
// need not be cleared: Linux reads and writes regular files alike with it and without it.
bool IgnoresNonBlocking(const struct stat& status) {
#ifdef __linux__
  return S_ISREG(status.st_mode);
#else
  (void)status;
  return false;
#endif
}

// Whether a symbolic link owned by `owner` in `folder` may be followed: in a folder that is
// sticky and that others may write into, where anyone may make a link but none may change
// another's, only a link of the user's own or of the folder's owner.
bool MayFollow(const std::filesystem::path& folder, uid_t owner) {
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) return true;
  const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
  return !shared || owner == geteuid() || owner == status.st_uid;
}

// The name of a user, or the user's number where the system knows no name for it.
std::string UserName(uid_t user) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(user);
}

// The folder of a file named without one is the current folder.
std::filesystem::path Named(const std::filesystem::path& folder) {
  return folder.empty() ? "." : folder;
}

class PosixFileAccess final : public FileAccess {
 public:
  IoResult<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) override {
    const mode_t permissions = mode == OpenMode::CreatePrivate ? 0600 : 0666;
    const int descriptor = open(path.c_str(), OpenFlags(mode), permissions);
    if (descriptor < 0) return LastError();
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
      const std::error_code error = LastError();
      close(descriptor);
      return error;
    }
    auto opened =
        std::make_unique<PosixFile>(descriptor, static_cast<std::uint64_t>(status.st_size));
    const bool anyKind = mode == OpenMode::WriteInto || mode == OpenMode::ReadFrom;
    if (anyKind ? S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode)) {
      return make_error_code(FileAccessError::NotRegularFile);
    }
    if (!IgnoresNonBlocking(status)) {
      // Reads and writes of pipes and devices wait as usual.
      const int flags = fcntl(descriptor, F_GETFL);
      if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) return LastError();
    }
    return std::unique_ptr<OpenFile>(std::move(opened));
  }

  IoResult<FileIdentity> IdentityOf(const std::filesystem::path& path) override {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return LastError();
    return kerbwise::IdentityOf(status);
  }

  PathKind KindOf(const std::filesystem::path& path) override {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return PathKind::Missing;
    if (S_ISREG(status.st_mode)) return PathKind::RegularFile;
    if (S_ISDIR(status.st_mode)) return PathKind::Folder;
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) return PathKind::Stream;
    return PathKind::Other;
  }

  // Goes along the path a name at a time from its start, as the system does, and follows each
  // link met on the way in place, so that the target holds no link.
  Result<std::filesystem::path, LinkFailure> ResolveLink(
      const std::filesystem::path& path) override {
    std::error_code error;
    std::filesystem::path done =
        path.is_absolute() ? path.root_path() : std::filesystem::current_path(error);
    if (error) return LinkFailure{.error = error};
    const std::filesystem::path relative = path.relative_path();
    std::deque<std::filesystem::path> rest(relative.begin(), relative.end());
    int followed = 0;
    while (!rest.empty()) {
      const std::filesystem::path name = rest.front();
      rest.pop_front();
      if (name.empty() || name == ".") continue;
      if (name == "..") {
        done = done.parent_path();
        continue;
      }
      std::filesystem::path next = done / name;
      struct stat status {};
      if (lstat(next.c_str(), &status) != 0) {
        // Nothing there, or nothing that can be looked at, holds no link; using the path gives
        // the reason.
        for (; !rest.empty(); rest.pop_front()) next /= rest.front();
        done = next;
        break;
      }
      if (!S_ISLNK(status.st_mode)) {
        done = next;
        continue;
      }
      if (++followed > kMostLinksFollowed) {
        return LinkFailure{.error = std::make_error_code(std::errc::too_many_symbolic_link_levels)};
      }
      if (!MayFollow(done, status.st_uid)) {
        return LinkFailure{.error = make_error_code(FileAccessError::UntrustedLink),
                           .link = next,
                           .linkOwner = UserName(status.st_uid)};
      }
      const std::filesystem::path named = std::filesystem::read_symlink(next, error);
      if (error) return LinkFailure{.error = error};
      if (named.is_absolute()) done = named.root_path();
      const std::filesystem::path namedRelative = named.relative_path();
      rest.insert(rest.begin(), namedRelative.begin(), namedRelative.end());
    }
    return done;
  }

  IoResult<std::vector<FolderEntry>> ListFolder(const std::filesystem::path& folder,
                                                std::string_view prefix) override {
    DIR* const listing = opendir(Named(folder).c_str());
    if (listing == nullptr) return LastError();
    std::vector<FolderEntry> entries;
    std::error_code error;
    for (;;) {
      errno = 0;
      const dirent* const entry = readdir(listing);
      if (entry == nullptr) {
        if (errno != 0) error = LastError();
        break;
      }
      const std::string_view name = entry->d_name;
      struct stat status {};
      // An entry removed since the listing began is passed over.
      if (!name.starts_with(prefix) ||
          fstatat(dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(status.st_mode)) {
        continue;
      }
      entries.push_back({std::filesystem::path(name), TimeOf(status.st_mtim)});
    }
    closedir(listing);
    if (error) return error;
    return entries;
  }

  IoStatus Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (rename(from.c_str(), to.c_str()) != 0) return LastError();
    return Done{};
  }

  IoStatus Remove(const std::filesystem::path& path) override {
    if (unlink(path.c_str()) != 0) return LastError();
    return Done{};
  }

  IoStatus FlushFolder(const std::filesystem::path& folder) override {
    const int descriptor = open(Named(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that one may write into but not read cannot be opened to be flushed; the system
    // offers no other way, so its names are left to it.
    if (descriptor < 0) return errno == EACCES ? IoStatus(Done{}) : IoStatus(LastError());
    PosixFile opened(descriptor);
    const IoStatus flushed = opened.Flush();
    const IoStatus closed = opened.Close();
    return flushed.ok() ? closed : flushed;
  }
};

}  // namespace

FileAccess& SystemFileAccess() {
  static PosixFileAccess access;
  return access;
}

}  // namespace kerbwise
