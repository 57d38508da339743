#include "support/faulty_file_access.h"

#include <algorithm>

namespace kerbwise::testing {
namespace {

class FaultyFile final : public OpenFile {
 public:
  FaultyFile(FaultyFileAccess& access, std::unique_ptr<OpenFile> inner, std::filesystem::path path)
      : access_(access), inner_(std::move(inner)), path_(std::move(path)) {}

  std::error_code Size(std::uint64_t& size) override {
    if (access_.Count(CallKind::Size, path_) == FaultyFileAccess::Verdict::Fail) {
      return access_.InjectedError();
    }
    return inner_->Size(size);
  }

  std::error_code ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes,
                         std::size_t& done) override {
    switch (access_.Count(CallKind::Read, path_)) {
      case FaultyFileAccess::Verdict::Fail:
      case FaultyFileAccess::Verdict::Tear:
        return access_.InjectedError();
      case FaultyFileAccess::Verdict::Shorten:
        return inner_->ReadAt(offset, Part(bytes), done);
      case FaultyFileAccess::Verdict::Pass:
        break;
    }
    return inner_->ReadAt(offset, bytes, done);
  }

  std::error_code WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes,
                          std::size_t& done) override {
    return Written(bytes, [&](std::span<const std::uint8_t> part) {
      return inner_->WriteAt(offset, part, done);
    });
  }

  std::error_code Write(std::span<const std::uint8_t> bytes, std::size_t& done) override {
    return Written(bytes,
                   [&](std::span<const std::uint8_t> part) { return inner_->Write(part, done); });
  }

  std::error_code Permissions(FilePermissions& permissions) override {
    if (access_.Count(CallKind::Permissions, path_) == FaultyFileAccess::Verdict::Fail) {
      return access_.InjectedError();
    }
    return inner_->Permissions(permissions);
  }

  std::error_code SetPermissions(const FilePermissions& permissions) override {
    if (access_.Count(CallKind::SetPermissions, path_) == FaultyFileAccess::Verdict::Fail) {
      return access_.InjectedError();
    }
    return inner_->SetPermissions(permissions);
  }

  std::error_code Flush() override {
    if (access_.Count(CallKind::Flush, path_) == FaultyFileAccess::Verdict::Fail) {
      return access_.InjectedError();
    }
    return inner_->Flush();
  }

  std::error_code Close() override {
    const bool fails = access_.Count(CallKind::Close, path_) == FaultyFileAccess::Verdict::Fail;
    // A close that reports an error has still let go of the file.
    const std::error_code error = inner_->Close();
    return fails ? access_.InjectedError() : error;
  }

 private:
  // A write of bytes by `write`, the inner file's call, failed or cut short as the fault says.
  template <typename Call>
  std::error_code Written(std::span<const std::uint8_t> bytes, Call write) {
    switch (access_.Count(CallKind::Write, path_)) {
      case FaultyFileAccess::Verdict::Fail:
        return access_.InjectedError();
      case FaultyFileAccess::Verdict::Tear:
        // What a crash leaves: the first bytes on the storage, and the call never returns.
        write(bytes.first(std::min(bytes.size(), access_.KeptBytes())));
        return access_.InjectedError();
      case FaultyFileAccess::Verdict::Shorten:
        return write(Part(bytes));
      case FaultyFileAccess::Verdict::Pass:
        break;
    }
    return write(bytes);
  }

  // The first half of a span, or all of a span of one byte.
  template <typename T>
  static std::span<T> Part(std::span<T> bytes) {
    return bytes.first(bytes.size() > 1 ? bytes.size() / 2 : bytes.size());
  }

  FaultyFileAccess& access_;
  std::unique_ptr<OpenFile> inner_;
  std::filesystem::path path_;
};

}  // namespace

const char* CallName(CallKind kind) {
  switch (kind) {
    case CallKind::Open:
      return "open";
    case CallKind::Size:
      return "size";
    case CallKind::Read:
      return "read";
    case CallKind::Write:
      return "write";
    case CallKind::Permissions:
      return "permissions";
    case CallKind::SetPermissions:
      return "set permissions";
    case CallKind::Flush:
      return "flush";
    case CallKind::Close:
      return "close";
    case CallKind::ResolveLink:
      return "resolve link";
    case CallKind::ListFolder:
      return "list folder";
    case CallKind::Rename:
      return "rename";
    case CallKind::Remove:
      return "remove";
    case CallKind::FlushFolder:
      return "flush folder";
  }
  return "?";
}

FaultyFileAccess::FaultyFileAccess(FileAccess& inner) : inner_(inner) {}

void FaultyFileAccess::Arm(Fault fault) {
  fault_ = fault;
  calls_.clear();
  callPaths_.clear();
  hit_.reset();
  writesFail_ = false;
  crashed_ = false;
}

FaultyFileAccess::Verdict FaultyFileAccess::Count(CallKind kind,
                                                  const std::filesystem::path& path) {
  calls_.push_back(kind);
  callPaths_.push_back(path);
  if (crashed_) return Verdict::Fail;
  if (kind == CallKind::Write && writesFail_) return Verdict::Fail;
  if (static_cast<int>(calls_.size()) != fault_.call) return Verdict::Pass;
  switch (fault_.effect) {
    case FaultEffect::Error:
      hit_ = kind;
      return Verdict::Fail;
    case FaultEffect::ShortWriteThenError:
    case FaultEffect::ShortWrite:
      if (kind != CallKind::Write) return Verdict::Pass;
      hit_ = kind;
      writesFail_ = fault_.effect == FaultEffect::ShortWriteThenError;
      return Verdict::Shorten;
    case FaultEffect::ShortRead:
      if (kind != CallKind::Read) return Verdict::Pass;
      hit_ = kind;
      return Verdict::Shorten;
    case FaultEffect::Crash:
    case FaultEffect::TornWriteThenCrash:
      hit_ = kind;
      crashed_ = true;
      return fault_.effect == FaultEffect::TornWriteThenCrash && kind == CallKind::Write
                 ? Verdict::Tear
                 : Verdict::Fail;
  }
  return Verdict::Pass;
}

std::error_code FaultyFileAccess::Open(const std::filesystem::path& path, OpenMode mode,
                                       std::unique_ptr<OpenFile>& file) {
  if (Count(CallKind::Open, path) == Verdict::Fail) return InjectedError();
  std::unique_ptr<OpenFile> opened;
  if (const auto error = inner_.Open(path, mode, opened)) return error;
  file = std::make_unique<FaultyFile>(*this, std::move(opened), path);
  return {};
}

PathKind FaultyFileAccess::KindOf(const std::filesystem::path& path) { return inner_.KindOf(path); }

std::error_code FaultyFileAccess::ResolveLink(const std::filesystem::path& path,
                                              ResolvedPath& resolved) {
  if (Count(CallKind::ResolveLink, path) == Verdict::Fail) return InjectedError();
  return inner_.ResolveLink(path, resolved);
}

std::error_code FaultyFileAccess::ListFolder(const std::filesystem::path& folder,
                                             std::string_view prefix,
                                             std::vector<FolderEntry>& entries) {
  if (Count(CallKind::ListFolder, folder) == Verdict::Fail) return InjectedError();
  return inner_.ListFolder(folder, prefix, entries);
}

std::error_code FaultyFileAccess::Rename(const std::filesystem::path& from,
                                         const std::filesystem::path& to) {
  if (Count(CallKind::Rename, from) == Verdict::Fail) return InjectedError();
  return inner_.Rename(from, to);
}

std::error_code FaultyFileAccess::Remove(const std::filesystem::path& path) {
  if (Count(CallKind::Remove, path) == Verdict::Fail) return InjectedError();
  return inner_.Remove(path);
}

std::error_code FaultyFileAccess::FlushFolder(const std::filesystem::path& folder) {
  if (Count(CallKind::FlushFolder, folder) == Verdict::Fail) return InjectedError();
  return inner_.FlushFolder(folder);
}

}  // namespace kerbwise::testing
