#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

namespace kerbwise {

enum class OpenMode {
  Read,       // an existing regular file, for reading
  ReadWrite,  // an existing regular file, for reading and writing in place; never cut short
  CreateNew,  // a new regular file that must not exist yet, for writing
  WriteInto,  // an existing file of any kind but a folder, for writing, never cut short
};

enum class PathKind {
  Missing,
  RegularFile,
  Folder,
  Stream,  // a character device or a named pipe, which takes data as it comes
  Other,   // anything else, such as a disk or a socket
};

// One open file. Every call gives the system's error, or an empty error_code on success.
class OpenFile {
 public:
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  virtual ~OpenFile() = default;

  virtual std::error_code Size(std::uint64_t& size) = 0;
  // Reads up to bytes.size() bytes at offset; `done` is how many were read (fewer only at
  // the end of the file).
  virtual std::error_code ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes,
                                 std::size_t& done) = 0;
  // Asks the system to start reading `length` bytes at offset into memory for a ReadAt that
  // will follow, and returns at once. A hint: it cannot fail, and does nothing where the
  // system takes no such hint or holds the bytes in memory already.
  virtual void ReadAhead(std::uint64_t offset, std::uint64_t length) = 0;
  // Writes up to bytes.size() bytes at offset; `done` is how many were written.
  virtual std::error_code WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes,
                                  std::size_t& done) = 0;
  // Makes what was written durable on the storage.
  virtual std::error_code Flush() = 0;
  // Closes the file; a second call does nothing. Destroying an open file closes it.
  virtual std::error_code Close() = 0;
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
  virtual std::error_code Open(const std::filesystem::path& path, OpenMode mode,
                               std::unique_ptr<OpenFile>& file) = 0;
  virtual PathKind KindOf(const std::filesystem::path& path) = 0;
  // Replaces `to` by `from`, in one step where the system allows it.
  virtual std::error_code Rename(const std::filesystem::path& from,
                                 const std::filesystem::path& to) = 0;
  virtual std::error_code Remove(const std::filesystem::path& path) = 0;
  // Makes the names in a folder durable on the storage, after a file was created or renamed
  // there. Does nothing where the system keeps names durable with the file's own flush.
  virtual std::error_code FlushFolder(const std::filesystem::path& folder) = 0;
};

// The machine's own file system.
FileAccess& SystemFileAccess();

// Errors of our own, beside the system's.
enum class FileAccessError {
  NotRegularFile = 1,
  EndOfFile,
  WriteStalled,
  ScanCancelled,
};
const std::error_category& FileAccessCategory();
std::error_code make_error_code(FileAccessError error);

// Reads bytes at offset until they are full or the file ends; `got` is how many were read.
std::error_code ReadUpTo(OpenFile& file, std::uint64_t offset, std::span<std::uint8_t> bytes,
                         std::size_t& got);

// Reads exactly bytes.size() bytes at offset, or gives EndOfFile or the system's error.
std::error_code ReadExactly(OpenFile& file, std::uint64_t offset, std::span<std::uint8_t> bytes);

// Writes all of bytes at offset, going on after a partial write; a write that makes no
// progress gives WriteStalled.
std::error_code WriteExactly(OpenFile& file, std::uint64_t offset,
                             std::span<const std::uint8_t> bytes);

}  // namespace kerbwise

template <>
struct std::is_error_code_enum<kerbwise::FileAccessError> : std::true_type {};
