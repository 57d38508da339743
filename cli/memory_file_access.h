#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "filesystem/file_access.h"

namespace kerbwise {

// One file whose bytes are held in memory, read only, laid over another file system, which
// serves every other path: what a command reads from standard input, judged by the readers as
// the file it is, beside the files it names. The file in memory cannot be changed, renamed or
// removed.
class MemoryFileAccess : public FileAccess {
 public:
  MemoryFileAccess(std::filesystem::path name, std::vector<std::uint8_t> bytes, FileAccess& others);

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
  IoStatus FlushFolder(const std::filesystem::path& folder) override;

 private:
  std::filesystem::path name_;
  std::vector<std::uint8_t> bytes_;
  FileAccess& others_;
};

}  // namespace kerbwise
