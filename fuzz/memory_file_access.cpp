#include "memory_file_access.h"

#include <algorithm>

namespace kerbwise::fuzzing {
namespace {

class MemoryFile final : public OpenFile {
 public:
  MemoryFile(std::vector<std::uint8_t>& bytes, bool writable)
      : bytes_(bytes), writable_(writable) {}

  std::error_code Size(std::uint64_t& size) override {
    size = bytes_.size();
    return {};
  }

  std::error_code ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes,
                         std::size_t& done) override {
    done = 0;
    if (offset >= bytes_.size()) return {};
    done = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), bytes_.size() - offset));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), done, bytes.begin());
    return {};
  }

  std::error_code WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes,
                          std::size_t& done) override {
    if (!writable_) return std::make_error_code(std::errc::bad_file_descriptor);
    if (offset + bytes.size() > bytes_.size()) bytes_.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    done = bytes.size();
    return {};
  }

  std::error_code Write(std::span<const std::uint8_t> bytes, std::size_t& done) override {
    const std::error_code error = WriteAt(end_, bytes, done);
    end_ += done;
    return error;
  }

  std::error_code Permissions(FilePermissions& permissions) override {
    permissions = {};
    return {};
  }
  std::error_code SetPermissions(const FilePermissions& /*permissions*/) override { return {}; }
  std::error_code Flush() override { return {}; }
  std::error_code Close() override { return {}; }

 private:
  std::vector<std::uint8_t>& bytes_;
  bool writable_;
  std::uint64_t end_ = 0;  // where the last write in order ended
};

}  // namespace

std::error_code MemoryFileAccess::Open(const std::filesystem::path& path, OpenMode mode,
                                       std::unique_ptr<OpenFile>& file) {
  auto found = files.find(path);
  if (mode == OpenMode::CreateNew || mode == OpenMode::CreatePrivate) {
    if (found != files.end()) return std::make_error_code(std::errc::file_exists);
    found = files.emplace(path, std::vector<std::uint8_t>{}).first;
  }
  if (found == files.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
  file = std::make_unique<MemoryFile>(found->second, mode != OpenMode::Read);
  return {};
}

std::error_code MemoryFileAccess::ResolveLink(const std::filesystem::path& path,
                                              ResolvedPath& resolved) {
  resolved = {path, {}};
  return {};
}

std::error_code MemoryFileAccess::ListFolder(const std::filesystem::path& folder,
                                             std::string_view prefix,
                                             std::vector<FolderEntry>& entries) {
  entries.clear();
  const auto now = std::chrono::system_clock::now();
  for (const auto& [path, bytes] : files) {
    if (path.parent_path() == folder && path.filename().string().starts_with(prefix)) {
      entries.push_back({path.filename(), now});
    }
  }
  return {};
}

PathKind MemoryFileAccess::KindOf(const std::filesystem::path& path) {
  return files.contains(path) ? PathKind::RegularFile : PathKind::Missing;
}

std::error_code MemoryFileAccess::Rename(const std::filesystem::path& from,
                                         const std::filesystem::path& to) {
  const auto found = files.find(from);
  if (found == files.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
  auto bytes = std::move(found->second);
  files.erase(found);
  files[to] = std::move(bytes);
  return {};
}

std::error_code MemoryFileAccess::Remove(const std::filesystem::path& path) {
  if (files.erase(path) == 0) return std::make_error_code(std::errc::no_such_file_or_directory);
  return {};
}

}  // namespace kerbwise::fuzzing
