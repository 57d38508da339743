/*
 * Serves file calls from a map of path to byte vector, so opening, listing, renaming and removing
 * are map operations. Open hands out a MemoryFile that refers to the map's own vector instead of a
 * copy, so what one handle writes is seen at once by other handles and by `files`. Such a handle
 * is usable only while its entry stays in the map: Remove and Rename erase the entry.
 */
#include "memory_file_access.h"

#include <algorithm>

namespace kerbwise::fuzzing {
namespace {

// A file is its bytes, which stay where they are in the map while the file is in it.
FileIdentity IdentityOf(const std::vector<std::uint8_t>& bytes) {
  // The address of the vector object, not of its data, which a growing write may move.
  return {.file = reinterpret_cast<std::uintptr_t>(&bytes)};
}

class MemoryFile final : public OpenFile {
 public:
  MemoryFile(std::vector<std::uint8_t>& bytes, bool writable)
      : bytes_(bytes), writable_(writable) {}

  IoResult<std::uint64_t> Size() override { return std::uint64_t{bytes_.size()}; }
  IoResult<FileIdentity> Identity() override { return IdentityOf(bytes_); }
  // One process's files, which nothing else uses.
  IoStatus Lock(FileLock /*lock*/) override { return Done{}; }

  IoResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    // Reading at or past the end gives 0 bytes, not an error; this also keeps the subtraction
    // below from wrapping. With 10 bytes held, a read of 4 at offset 8 gives 2.
    if (offset >= bytes_.size()) return std::size_t{0};
    const auto done =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), bytes_.size() - offset));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), done, bytes.begin());
    return done;
  }

  IoResult<std::size_t> WriteAt(std::uint64_t offset,
                                std::span<const std::uint8_t> bytes) override {
    if (!writable_) return std::make_error_code(std::errc::bad_file_descriptor);
    // A write past the end fills the gap with zeros: with 4 bytes held, 2 bytes at offset 6 make
    // the size 8, and bytes 4 and 5 are 0. A write inside the file never shortens it.
    if (offset + bytes.size() > bytes_.size()) bytes_.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes.size();
  }

  IoResult<std::size_t> Write(std::span<const std::uint8_t> bytes) override {
    // Starts at 0 even in a file that already has bytes, and WriteAt does not move `end_`. Writes
    // of 3 and then 2 bytes land at 0 and 3.
    const IoResult<std::size_t> done = WriteAt(end_, bytes);
    if (done.ok()) end_ += done.value();
    return done;
  }

  IoResult<FilePermissions> Permissions() override { return FilePermissions{}; }
  IoStatus SetPermissions(const FilePermissions& /*permissions*/) override { return Done{}; }
  IoStatus Flush() override { return Done{}; }
  IoStatus Close() override { return Done{}; }

 private:
  std::vector<std::uint8_t>& bytes_;
  bool writable_;
  std::uint64_t end_ = 0;  // where the last write in order ended
};

}  // namespace

IoResult<std::unique_ptr<OpenFile>> MemoryFileAccess::Open(const std::filesystem::path& path,
                                                           OpenMode mode) {
  auto found = files.find(path);
  // The two creating modes refuse a path that exists; the others need one that does.
  if (mode == OpenMode::CreateNew || mode == OpenMode::CreatePrivate) {
    if (found != files.end()) return std::make_error_code(std::errc::file_exists);
    found = files.emplace(path, std::vector<std::uint8_t>{}).first;
  }
  if (found == files.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
  return std::unique_ptr<OpenFile>(std::make_unique<MemoryFile>(
      found->second, mode != OpenMode::Read && mode != OpenMode::ReadFrom));
}

Result<std::filesystem::path, LinkFailure> MemoryFileAccess::ResolveLink(
    const std::filesystem::path& path) {
  return path;
}

IoResult<std::vector<FolderEntry>> MemoryFileAccess::ListFolder(const std::filesystem::path& folder,
                                                                std::string_view prefix) {
  std::vector<FolderEntry> entries;
  const auto now = std::chrono::system_clock::now();
  // A path must have `folder` as its direct parent, so files in deeper folders are left out. An
  // unknown folder gives an empty list.
  for (const auto& [path, bytes] : files) {
    if (path.parent_path() == folder && path.filename().string().starts_with(prefix)) {
      entries.push_back({path.filename(), now});
    }
  }
  return entries;
}

IoResult<FileIdentity> MemoryFileAccess::IdentityOf(const std::filesystem::path& path) {
  const auto found = files.find(path);
  if (found == files.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
  // Qualified because the member of the same name hides the free function.
  return fuzzing::IdentityOf(found->second);
}

PathKind MemoryFileAccess::KindOf(const std::filesystem::path& path) {
  return files.contains(path) ? PathKind::RegularFile : PathKind::Missing;
}

IoStatus MemoryFileAccess::Rename(const std::filesystem::path& from,
                                  const std::filesystem::path& to) {
  const auto found = files.find(from);
  if (found == files.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
  // The bytes are taken out before the erase destroys their vector. A file already at `to` is
  // replaced.
  auto bytes = std::move(found->second);
  files.erase(found);
  files[to] = std::move(bytes);
  return Done{};
}

IoStatus MemoryFileAccess::Remove(const std::filesystem::path& path) {
  if (files.erase(path) == 0) return std::make_error_code(std::errc::no_such_file_or_directory);
  return Done{};
}

}  // namespace kerbwise::fuzzing
