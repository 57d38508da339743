#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "filesystem/file_access.h"

namespace kerbwise::fuzzing {

// A file system of regular files held in memory, so that a fuzz target can hand the readers
// and the writer its input without touching the disk. It has no links, no permissions and no
// clock: every file is as new as the run.
class MemoryFileAccess final : public FileAccess {
 public:
  std::map<std::filesystem::path, std::vector<std::uint8_t>> files;

  std::error_code Open(const std::filesystem::path& path, OpenMode mode,
                       std::unique_ptr<OpenFile>& file) override;
  PathKind KindOf(const std::filesystem::path& path) override;
  std::error_code ResolveLink(const std::filesystem::path& path, ResolvedPath& resolved) override;
  std::error_code ListFolder(const std::filesystem::path& folder, std::string_view prefix,
                             std::vector<FolderEntry>& entries) override;
  std::error_code Rename(const std::filesystem::path& from,
                         const std::filesystem::path& to) override;
  std::error_code Remove(const std::filesystem::path& path) override;
  std::error_code FlushFolder(const std::filesystem::path& /*folder*/) override { return {}; }
};

}  // namespace kerbwise::fuzzing
