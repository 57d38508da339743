#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "filesystem/io_result.h"

namespace kerbwise::fuzzing {

// A file system of regular files held in memory, so that a fuzz target can hand the readers
// and the writer its input without touching the disk. It has no links, no permissions and no
// clock: every file is as new as the run.
class MemoryFileAccess final : public FileAccess {
 public:
  std::map<std::filesystem::path, std::vector<std::uint8_t>> files;

  IoResult<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) override;
  PathKind KindOf(const std::filesystem::path& path) override;
  IoResult<FileIdentity> IdentityOf(const std::filesystem::path& path) override;
  Result<std::filesystem::path, LinkFailure> ResolveLink(
      const std::filesystem::path& path) override;
  IoResult<std::vector<FolderEntry>> ListFolder(const std::filesystem::path& folder,
                                                std::string_view prefix) override;
  IoStatus Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  IoStatus Remove(const std::filesystem::path& path) override;
  IoStatus FlushFolder(const std::filesystem::path& /*folder*/) override { return Done{}; }
};

}  // namespace kerbwise::fuzzing
