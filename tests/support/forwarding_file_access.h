#pragma once

#include "common/result.h"
#include "filesystem/file_access.h"
#include "filesystem/io_result.h"

namespace kerbwise::testing {

// A file system that hands every call to another one (the machine's own by default), so that a
// test can look at one kind of call by overriding it alone.
class ForwardingFileAccess : public FileAccess {
 public:
  explicit ForwardingFileAccess(FileAccess& inner = SystemFileAccess()) : inner_(inner) {}

  IoResult<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) override {
    return inner_.Open(path, mode);
  }
  PathKind KindOf(const std::filesystem::path& path) override { return inner_.KindOf(path); }
  IoResult<FileIdentity> IdentityOf(const std::filesystem::path& path) override {
    return inner_.IdentityOf(path);
  }
  Result<std::filesystem::path, LinkFailure> ResolveLink(
      const std::filesystem::path& path) override {
    return inner_.ResolveLink(path);
  }
  IoResult<std::vector<FolderEntry>> ListFolder(const std::filesystem::path& folder,
                                                std::string_view prefix) override {
    return inner_.ListFolder(folder, prefix);
  }
  IoStatus Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return inner_.Rename(from, to);
  }
  IoStatus Remove(const std::filesystem::path& path) override { return inner_.Remove(path); }
  IoStatus FlushFolder(const std::filesystem::path& folder) override {
    return inner_.FlushFolder(folder);
  }

 private:
  FileAccess& inner_;
};

}  // namespace kerbwise::testing
