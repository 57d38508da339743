/*
 * Forwards to the machine's file system, but can refuse new journals or hand out files that cannot
 * be locked. Both switches act in Open, the one call overridden here. With noLocks the opened file
 * is wrapped in an UnlockedFile, which changes Lock alone and passes the rest through.
 */
#include "support/risky_file_access.h"

#include "workspace/failure_message.h"

namespace kerbwise::testing {
namespace {

// An open file whose file system keeps no locks.
class UnlockedFile final : public OpenFile {
 public:
  explicit UnlockedFile(std::unique_ptr<OpenFile> inner) : inner_(std::move(inner)) {}

  IoResult<std::uint64_t> Size() override { return inner_->Size(); }
  IoResult<FileIdentity> Identity() override { return inner_->Identity(); }
  IoStatus Lock(FileLock /*lock*/) override {
    // The inner file is not asked, so no real lock is taken.
    return make_error_code(FileAccessError::LocksUnsupported);
  }
  IoResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    return inner_->ReadAt(offset, bytes);
  }
  IoResult<std::size_t> WriteAt(std::uint64_t offset,
                                std::span<const std::uint8_t> bytes) override {
    return inner_->WriteAt(offset, bytes);
  }
  IoResult<std::size_t> Write(std::span<const std::uint8_t> bytes) override {
    return inner_->Write(bytes);
  }
  IoResult<FilePermissions> Permissions() override { return inner_->Permissions(); }
  IoStatus SetPermissions(const FilePermissions& permissions) override {
    return inner_->SetPermissions(permissions);
  }
  IoStatus Flush() override { return inner_->Flush(); }
  IoStatus Close() override { return inner_->Close(); }

 private:
  std::unique_ptr<OpenFile> inner_;
};

}  // namespace

IoResult<std::unique_ptr<OpenFile>> RiskyFileAccess::Open(const std::filesystem::path& path,
                                                          OpenMode mode) {
  // Only creating a journal is refused, before anything reaches the disk; opening an existing one
  // in another mode still works.
  if (noJournal && mode == OpenMode::CreateNew &&
      PathText(path.filename()).ends_with(".kerbwise-journal")) {
    return std::make_error_code(std::errc::permission_denied);
  }
  auto opened = ForwardingFileAccess::Open(path, mode);
  // noLocks is read at this moment: changing it later does not affect files already open.
  if (!opened.ok() || !noLocks) return opened;
  return std::unique_ptr<OpenFile>(std::make_unique<UnlockedFile>(std::move(opened.value())));
}

}  // namespace kerbwise::testing
