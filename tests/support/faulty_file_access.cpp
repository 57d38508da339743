/*
 * Puts one fault in the way of another file system: a chosen call, counted from 1, fails, is cut
 * short or ends in a simulated crash. A call that can be hit goes first to Count, which records it
 * and gives a verdict; the caller then forwards the call or returns the injected error. Opened
 * files are wrapped and report to the same object, so path calls and file calls share one
 * numbering. BeforeCall has to follow Arm, which clears the stored action.
 */
#include "support/faulty_file_access.h"

#include <algorithm>

namespace kerbwise::testing {
namespace {

// Keeps no fault state of its own: verdicts come from access_, so a new Arm also holds for files
// opened before it. The FaultyFileAccess must outlive these files, which keep a reference to it.
class FaultyFile final : public OpenFile {
 public:
  FaultyFile(FaultyFileAccess& access, std::unique_ptr<OpenFile> inner, std::filesystem::path path)
      : access_(access), inner_(std::move(inner)), path_(std::move(path)) {}

  IoResult<std::uint64_t> Size() override {
    // Testing for Fail is enough here, since Count gives Shorten just for reads and writes, and
    // Tear just for writes.
    if (access_.Count(CallKind::Size, path_) == FaultyFileAccess::Verdict::Fail) {
      return access_.InjectedError();
    }
    return inner_->Size();
  }

  IoResult<FileIdentity> Identity() override {
    if (access_.Count(CallKind::Identity, path_) == FaultyFileAccess::Verdict::Fail) {
      return access_.InjectedError();
    }
    return inner_->Identity();
  }

  IoStatus Lock(FileLock lock) override {
    if (access_.Count(CallKind::Lock, path_) == FaultyFileAccess::Verdict::Fail) {
      return access_.InjectedError();
    }
    return inner_->Lock(lock);
  }

  IoResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    switch (access_.Count(CallKind::Read, path_)) {
      case FaultyFileAccess::Verdict::Fail:
      case FaultyFileAccess::Verdict::Tear:
        return access_.InjectedError();
      case FaultyFileAccess::Verdict::Shorten:
        return inner_->ReadAt(offset, Part(bytes));
      case FaultyFileAccess::Verdict::Pass:
        break;
    }
    return inner_->ReadAt(offset, bytes);
  }

  IoResult<std::size_t> WriteAt(std::uint64_t offset,
                                std::span<const std::uint8_t> bytes) override {
    return Written(
        bytes, [&](std::span<const std::uint8_t> part) { return inner_->WriteAt(offset, part); });
  }

  IoResult<std::size_t> Write(std::span<const std::uint8_t> bytes) override {
    return Written(bytes, [&](std::span<const std::uint8_t> part) { return inner_->Write(part); });
  }

  IoResult<FilePermissions> Permissions() override {
    if (access_.Count(CallKind::Permissions, path_) == FaultyFileAccess::Verdict::Fail) {
      return access_.InjectedError();
    }
    return inner_->Permissions();
  }

  IoStatus SetPermissions(const FilePermissions& permissions) override {
    if (access_.Count(CallKind::SetPermissions, path_) == FaultyFileAccess::Verdict::Fail) {
      return access_.InjectedError();
    }
    return inner_->SetPermissions(permissions);
  }

  IoStatus Flush() override {
    if (access_.Count(CallKind::Flush, path_) == FaultyFileAccess::Verdict::Fail) {
      return access_.InjectedError();
    }
    return inner_->Flush();
  }

  IoStatus Close() override {
    // The verdict is taken before the close, so an action set for this call runs while the file is
    // still open.
    const bool fails = access_.Count(CallKind::Close, path_) == FaultyFileAccess::Verdict::Fail;
    // A close that reports an error has still let go of the file.
    const IoStatus closed = inner_->Close();
    if (fails) return access_.InjectedError();
    return closed;
  }

 private:
  // A write of bytes by `write`, the inner file's call, failed or cut short as the fault says.
  template <typename Call>
  IoResult<std::size_t> Written(std::span<const std::uint8_t> bytes, Call write) {
    switch (access_.Count(CallKind::Write, path_)) {
      case FaultyFileAccess::Verdict::Fail:
        return access_.InjectedError();
      // KeptBytes may exceed the buffer, and first() must not be asked for more than there is, so
      // the smaller counts: 10 kept bytes of a 4-byte write put all 4, and the call still fails.
      case FaultyFileAccess::Verdict::Tear:
        // What a crash leaves: the first bytes on the storage, and the call never returns, so
        // what the first bytes' write gave goes nowhere.
        static_cast<void>(write(bytes.first(std::min(bytes.size(), access_.KeptBytes()))));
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
    // Five bytes give 2. One byte stays whole, because half of it would be an empty span, and a
    // read that gives nothing looks like the end of the file.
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
    case CallKind::Identity:
      return "identity";
    case CallKind::Lock:
      return "lock";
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
  // Reached only by a value outside the enumeration. With no default case, a compiler that checks
  // switches can warn when a new kind has no name here.
  return "?";
}

FaultyFileAccess::FaultyFileAccess(FileAccess& inner) : inner_(inner) {}

void FaultyFileAccess::Arm(Fault fault) {
  fault_ = fault;
  // With the list empty the next call is number 1, even when it comes from a file opened earlier.
  calls_.clear();
  callPaths_.clear();
  hit_.reset();
  actionCall_ = 0;
  action_ = nullptr;
  writesFail_ = false;
  crashed_ = false;
}

void FaultyFileAccess::BeforeCall(int call, std::function<void()> action) {
  actionCall_ = call;
  action_ = std::move(action);
}

FaultyFileAccess::Verdict FaultyFileAccess::Count(CallKind kind,
                                                  const std::filesystem::path& path) {
  calls_.push_back(kind);
  callPaths_.push_back(path);
  // The call is already recorded when the action runs. The count is read again below, so an action
  // that itself calls through this object moves it on: with fault and action both at call 3 and
  // one nested call, the outer call sees 4 and passes.
  if (action_ && static_cast<int>(calls_.size()) == actionCall_) action_();
  // This check and the next come before the comparison with fault_.call because they hold for
  // later calls too; hit_ keeps the kind the fault struck first.
  if (crashed_) return Verdict::Fail;
  if (kind == CallKind::Write && writesFail_) return Verdict::Fail;
  // A fault at call 0 matches nothing, as the count is at least 1 here.
  if (static_cast<int>(calls_.size()) != fault_.call) return Verdict::Pass;
  switch (fault_.effect) {
    case FaultEffect::Error:
      hit_ = kind;
      return Verdict::Fail;
    case FaultEffect::ShortWriteThenError:
    case FaultEffect::ShortWrite:
      // The fault does not wait for a fitting call: aimed at call 4 when that is a flush, it
      // leaves the next write alone and hit_ empty.
      if (kind != CallKind::Write) return Verdict::Pass;
      hit_ = kind;
      // With ShortWriteThenError, a 100-byte write at call 4 offers 50 bytes to the inner file;
      // from call 5 on writes fail, while a flush or a remove still goes through.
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

IoResult<std::unique_ptr<OpenFile>> FaultyFileAccess::Open(const std::filesystem::path& path,
                                                           OpenMode mode) {
  if (Count(CallKind::Open, path) == Verdict::Fail) return InjectedError();
  auto opened = inner_.Open(path, mode);
  if (!opened.ok()) return opened;
  return std::unique_ptr<OpenFile>(
      std::make_unique<FaultyFile>(*this, std::move(opened.value()), path));
}

// Neither counted nor faulted, so it still answers after a simulated crash and does not shift the
// call numbers.
PathKind FaultyFileAccess::KindOf(const std::filesystem::path& path) { return inner_.KindOf(path); }

IoResult<FileIdentity> FaultyFileAccess::IdentityOf(const std::filesystem::path& path) {
  if (Count(CallKind::Identity, path) == Verdict::Fail) return InjectedError();
  return inner_.IdentityOf(path);
}

Result<std::filesystem::path, LinkFailure> FaultyFileAccess::ResolveLink(
    const std::filesystem::path& path) {
  if (Count(CallKind::ResolveLink, path) == Verdict::Fail) {
    return LinkFailure{.error = InjectedError()};
  }
  return inner_.ResolveLink(path);
}

IoResult<std::vector<FolderEntry>> FaultyFileAccess::ListFolder(const std::filesystem::path& folder,
                                                                std::string_view prefix) {
  if (Count(CallKind::ListFolder, folder) == Verdict::Fail) return InjectedError();
  return inner_.ListFolder(folder, prefix);
}

IoStatus FaultyFileAccess::Rename(const std::filesystem::path& from,
                                  const std::filesystem::path& to) {
  // Only the old name is recorded, so a search of CallPaths for the new one does not find this
  // call.
  if (Count(CallKind::Rename, from) == Verdict::Fail) return InjectedError();
  return inner_.Rename(from, to);
}

IoStatus FaultyFileAccess::Remove(const std::filesystem::path& path) {
  if (Count(CallKind::Remove, path) == Verdict::Fail) return InjectedError();
  return inner_.Remove(path);
}

IoStatus FaultyFileAccess::FlushFolder(const std::filesystem::path& folder) {
  if (Count(CallKind::FlushFolder, folder) == Verdict::Fail) return InjectedError();
  return inner_.FlushFolder(folder);
}

}  // namespace kerbwise::testing
