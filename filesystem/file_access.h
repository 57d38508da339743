#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/result.h"
#include "filesystem/io_result.h"

namespace kerbwise {

enum class OpenMode {
  Read,           // an existing regular file, for reading
  ReadWrite,      // an existing regular file, for reading and writing in place; never cut short
  CreateNew,      // a new regular file that must not exist yet, for writing, with the permissions
                  // the system gives a new file
  CreatePrivate,  // as CreateNew, but only its owner may use it, until SetPermissions
  WriteInto,      // an existing file of any kind but a folder, for writing, never cut short
  ReadFrom,       // an existing file of any kind but a folder, for reading, as a file of values: a
                  // named pipe waits for its writer
};

enum class PathKind {
  Missing,
  RegularFile,
  Folder,
  Stream,  // a character device or a named pipe, which takes data as it comes
  Other,   // anything else, such as a disk or a socket
};

// A name and a value that a file carries beside its content.
struct ExtendedAttribute {
  std::string name;
  std::vector<std::uint8_t> value;
};

// Who may use a file. POSIX systems keep its permission bits, its owner and its group, and its
// extended attributes, among which its access list, where it has one beyond the bits
// ("system.posix_acl_access"). Windows keeps access lists of its own instead, which a new file
// takes from its folder by itself; there all of them read as 0 or empty and setting them does
// nothing.
struct FilePermissions {
  // The permission bits, 0777 at most: setuid, setgid and sticky are left out. Those of a file
  // with an access list grant the file's group no more than the list does, though its mode's
  // group bits show the list's mask, which may grant more than the list's entry for the group.
  std::uint32_t mode = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::vector<ExtendedAttribute> attributes;
};

// Why the symbolic links on a path could not be followed: the system's reason, or
// UntrustedLink, with the link that was not followed and the name of its owner, or the owner's
// number where the system knows no name for it.
struct LinkFailure {
  std::error_code error;
  std::filesystem::path link;
  std::string linkOwner;
};

// Which file a name or an open file is: the same for every name of one file, and different for
// a file that replaced it under its name.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;

  bool operator==(const FileIdentity&) const = default;
};

// A lock on a whole open file, kept until the file is closed: many may hold a shared one at a
// time, for reading; an exclusive one, for writing, only one and none of the others.
enum class FileLock { Shared, Exclusive };

// A regular file found in a folder.
struct FolderEntry {
  std::filesystem::path name;
  std::chrono::system_clock::time_point modified;
};

// A read-only view of a range of an open file's bytes where the system holds them, for a
// search that needs no copy of them. Another program may cut the file short under it: its
// bytes are read only inside Touch, which survives that.
class FileView {
 public:
  FileView() = default;
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  virtual ~FileView() = default;

  // The range's first byte, at the offset that the view was asked for.
  virtual const std::uint8_t* Bytes() const = 0;
  // Whether the `size` bytes `at` bytes into the range are all in memory now, so that reading
  // them in place waits for no disk.
  virtual bool InMemory(std::uint64_t at, std::uint64_t size) = 0;
  // Calls touch(), which reads the view's bytes, and gives true; or, when a byte it reads is
  // gone because the file was cut short, leaves touch() where it stood and gives false. So
  // nothing that touch() makes on its way may need destroying.
  template <typename Touch>
  bool Touched(Touch& touch) {
    return TouchWith([](void* context) { (*static_cast<Touch*>(context))(); }, &touch);
  }

 private:
  virtual bool TouchWith(void (*touch)(void*), void* context) = 0;
};

// One open file. Every call gives its result or the system's error.
class OpenFile {
 public:
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  virtual ~OpenFile() = default;

  virtual IoResult<std::uint64_t> Size() = 0;
  virtual IoResult<FileIdentity> Identity() = 0;
  // Takes a lock on the whole file without waiting: InUse when another open file holds one that
  // conflicts, LocksUnsupported where the file system keeps no locks. An exclusive lock needs
  // a file open for writing. Closing the file lets go of it.
  virtual IoStatus Lock(FileLock lock) = 0;
  // Reads up to bytes.size() bytes at offset; gives how many were read (fewer only at the end
  // of the file). A named pipe or a device, which takes no position, gives the bytes that come
  // next, whatever the offset; 0 once its writer is gone.
  virtual IoResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;
  // A view of the `size` bytes at `offset` of a regular file on a local disk, or none: a named
  // pipe, a device, a file on a network or user-space file system, a range the system will not
  // map, and the files of systems that offer no view keep to ReadAt.
  virtual std::unique_ptr<FileView> ViewOf(std::uint64_t /*offset*/, std::uint64_t /*size*/) {
    return nullptr;
  }
  // Writes up to bytes.size() bytes at offset; gives how many were written.
  virtual IoResult<std::size_t> WriteAt(std::uint64_t offset,
                                        std::span<const std::uint8_t> bytes) = 0;
  // Writes up to bytes.size() bytes where the last write ended, for a named pipe or a device,
  // which take no position; gives how many were written. A pipe whose reader has gone gives
  // EPIPE.
  virtual IoResult<std::size_t> Write(std::span<const std::uint8_t> bytes) = 0;
  virtual IoResult<FilePermissions> Permissions() = 0;
  // Gives the file the owner and group where the process may give them, then these permission
  // bits, then the extended attributes that the process may set: an owner, a group or an
  // attribute it may not give stays as it was, with no error. A file given no access list keeps
  // none, not even one its folder gave it as a new file; one whose list cannot be set keeps the
  // bits, which grant no one more than the list did.
  virtual IoStatus SetPermissions(const FilePermissions& permissions) = 0;
  // Makes what was written durable on the storage.
  virtual IoStatus Flush() = 0;
  // Closes the file; a second call does nothing. Destroying an open file closes it.
  virtual IoStatus Close() = 0;
};

// The file system as the readers, the writer and the export see it, so that tests can put
// faults in its way.
class FileAccess {
 public:
  FileAccess() = default;
  FileAccess(const FileAccess&) = delete;
  FileAccess& operator=(const FileAccess&) = delete;
  virtual ~FileAccess() = default;

  // Read, ReadWrite and CreateNew give the error NotRegularFile for a path that is not a
  // regular file, without waiting on it (a named pipe with no writer included).
  virtual IoResult<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                                   OpenMode mode) = 0;
  virtual PathKind KindOf(const std::filesystem::path& path) = 0;
  // The identity of the file that `path` names, once the symbolic links on it are followed.
  virtual IoResult<FileIdentity> IdentityOf(const std::filesystem::path& path) = 0;
  // Where `path` leads, whether or not anything is there yet, once the symbolic links on it
  // are followed, through further links to the end. On POSIX systems every link on the way is
  // followed, the path's folders included, and the target is absolute; a link is followed only
  // where it may be trusted, as Linux's fs.protected_symlinks has it: in a folder that is
  // sticky and that others may write into, only a link of the user's own or of the folder's
  // owner; any other gives UntrustedLink. Windows follows a link at the end of the path only,
  // to something that exists, gives the error otherwise, and gives `path` itself when it is
  // no link.
  virtual Result<std::filesystem::path, LinkFailure> ResolveLink(
      const std::filesystem::path& path) = 0;
  // The regular files in `folder` whose names begin with `prefix` (ASCII), with the time each
  // was last written.
  virtual IoResult<std::vector<FolderEntry>> ListFolder(const std::filesystem::path& folder,
                                                        std::string_view prefix) = 0;
  // Replaces `to` by `from`, in one step where the system allows it.
  virtual IoStatus Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual IoStatus Remove(const std::filesystem::path& path) = 0;
  // Makes the names in a folder durable on the storage, after a file was created or renamed
  // there. Does nothing where the system keeps names durable with the file's own flush.
  virtual IoStatus FlushFolder(const std::filesystem::path& folder) = 0;
};

// The machine's own file system.
FileAccess& SystemFileAccess();

// Errors of our own, beside the system's.
enum class FileAccessError {
  NotRegularFile = 1,
  EndOfFile,
  WriteStalled,
  ScanCancelled,
  UntrustedLink,  // a symbolic link that another user may have put on the way
  PathChanged,    // a link on the way, or the file at the end, changed while it was worked on
  InUse,          // another program holds the file locked, or open in a way that shuts others out
  LocksUnsupported,  // the file system keeps no locks, as some network file systems do not
};
const std::error_category& FileAccessCategory();
std::error_code make_error_code(FileAccessError error);

// Reads bytes at offset until they are full or the file ends; gives how many were read.
IoResult<std::size_t> ReadUpTo(OpenFile& file, std::uint64_t offset, std::span<std::uint8_t> bytes);

// Reads exactly bytes.size() bytes at offset, or gives EndOfFile or the system's error.
IoStatus ReadExactly(OpenFile& file, std::uint64_t offset, std::span<std::uint8_t> bytes);

// Writes all of bytes at offset, going on after a partial write; a write that makes no
// progress gives WriteStalled.
IoStatus WriteExactly(OpenFile& file, std::uint64_t offset, std::span<const std::uint8_t> bytes);

// Writes all of bytes in order into a named pipe or a device, as WriteExactly does into a file.
IoStatus WriteInOrder(OpenFile& file, std::span<const std::uint8_t> bytes);

}  // namespace kerbwise

template <>
struct std::is_error_code_enum<kerbwise::FileAccessError> : std::true_type {};
