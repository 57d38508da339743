/*
 * Answers for one path out of a vector of bytes and hands calls for other paths to the file access
 * beneath it. Paths are compared as they are given, so another spelling of the same name goes
 * beneath. Open gives out a MemoryFile that only views the vector, so this object must outlive the
 * files it opened. Attempts to change the file get kReadOnly, while lock, flush and close succeed
 * with nothing to do, so that a reader's usual steps run through.
 */
#include "cli/memory_file_access.h"

#include <algorithm>

namespace kerbwise {
namespace {

const std::error_code kReadOnly = std::make_error_code(std::errc::read_only_file_system);

class MemoryFile : public OpenFile {
 public:
  explicit MemoryFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  IoResult<std::uint64_t> Size() override { return std::uint64_t{bytes_.size()}; }
  IoResult<FileIdentity> Identity() override { return FileIdentity{}; }
  IoStatus Lock(FileLock /*lock*/) override { return Done{}; }
  // Reads past the end give a count of 0, and a read across it is cut short: of 10 bytes, offset 8
  // with room for 4 copies 2 and returns 2. The test of the offset must come first, since subspan
  // beyond the size is undefined.
  IoResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    if (offset >= bytes_.size()) return std::size_t{0};
    const std::span<const std::uint8_t> rest = bytes_.subspan(static_cast<std::size_t>(offset));
    const std::size_t count = std::min(rest.size(), bytes.size());
    std::copy_n(rest.begin(), count, bytes.begin());
    return count;
  }
  IoResult<std::size_t> WriteAt(std::uint64_t /*offset*/,
                                std::span<const std::uint8_t> /*bytes*/) override {
    return kReadOnly;
  }
  IoResult<std::size_t> Write(std::span<const std::uint8_t> /*bytes*/) override {
    return kReadOnly;
  }
  IoResult<FilePermissions> Permissions() override { return FilePermissions{}; }
  IoStatus SetPermissions(const FilePermissions& /*permissions*/) override { return kReadOnly; }
  IoStatus Flush() override { return Done{}; }
  IoStatus Close() override { return Done{}; }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace

MemoryFileAccess::MemoryFileAccess(std::filesystem::path name, std::vector<std::uint8_t> bytes,
                                   FileAccess& others)
    : name_(std::move(name)), bytes_(std::move(bytes)), others_(others) {}

IoResult<std::unique_ptr<OpenFile>> MemoryFileAccess::Open(const std::filesystem::path& path,
                                                           OpenMode mode) {
  if (path != name_) return others_.Open(path, mode);
  // Refused here, before a MemoryFile exists, so a caller that means to write learns it at the
  // opening.
  if (mode != OpenMode::Read && mode != OpenMode::ReadFrom) return kReadOnly;
  return std::unique_ptr<OpenFile>(std::make_unique<MemoryFile>(bytes_));
}

PathKind MemoryFileAccess::KindOf(const std::filesystem::path& path) {
  return path == name_ ? PathKind::RegularFile : others_.KindOf(path);
}

IoResult<FileIdentity> MemoryFileAccess::IdentityOf(const std::filesystem::path& path) {
  if (path != name_) return others_.IdentityOf(path);
  // The same value as MemoryFile::Identity gives, so path and open file agree.
  return FileIdentity{};
}

Result<std::filesystem::path, LinkFailure> MemoryFileAccess::ResolveLink(
    const std::filesystem::path& path) {
  if (path != name_) return others_.ResolveLink(path);
  return path;
}

IoResult<std::vector<FolderEntry>> MemoryFileAccess::ListFolder(const std::filesystem::path& folder,
                                                                std::string_view prefix) {
  return others_.ListFolder(folder, prefix);
}

IoStatus MemoryFileAccess::Rename(const std::filesystem::path& from,
                                  const std::filesystem::path& to) {
  // Both ends count: renaming another file onto the name would replace it.
  if (from == name_ || to == name_) return kReadOnly;
  return others_.Rename(from, to);
}

IoStatus MemoryFileAccess::Remove(const std::filesystem::path& path) {
  if (path == name_) return kReadOnly;
  return others_.Remove(path);
}

IoStatus MemoryFileAccess::FlushFolder(const std::filesystem::path& folder) {
  return others_.FlushFolder(folder);
}

}  // namespace kerbwise
