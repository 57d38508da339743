#pragma once

#include "filesystem/file_access.h"

namespace kerbwise::testing {

// A file system that hands every call to another one (the machine's own by default), so that a
// test can look at one kind of call by overriding it alone.
class ForwardingFileAccess : public FileAccess {
 public:
  explicit ForwardingFileAccess(FileAccess& inner = SystemFileAccess()) : inner_(inner) {}

  std::error_code Open(const std::filesystem::path& path, OpenMode mode,
                       std::unique_ptr<OpenFile>& file) override {
    return inner_.Open(path, mode, file);
  }
  PathKind KindOf(const std::filesystem::path& path) override { return inner_.KindOf(path); }
  std::error_code ResolveLink(const std::filesystem::path& path, ResolvedPath& resolved) override {
    return inner_.ResolveLink(path, resolved);
  }
  std::error_code ListFolder(const std::filesystem::path& folder, std::string_view prefix,
                             std::vector<FolderEntry>& entries) override {
    return inner_.ListFolder(folder, prefix, entries);
  }
  std::error_code Rename(const std::filesystem::path& from,
                         const std::filesystem::path& to) override {
    return inner_.Rename(from, to);
  }
  std::error_code Remove(const std::filesystem::path& path) override { return inner_.Remove(path); }
  std::error_code FlushFolder(const std::filesystem::path& folder) override {
    return inner_.FlushFolder(folder);
  }

 private:
  FileAccess& inner_;
};

}  // namespace kerbwise::testing
