#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>
#include <vector>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "filesystem/io_result.h"

namespace kerbwise::testing {

// The calls of the file-access layer that can go wrong (KindOf cannot fail).
// A write in order counts as a write.
enum class CallKind {
  Open,
  Size,
  Identity,  // of an open file, or of the file at a path
  Lock,
  Read,
  Write,
  Permissions,
  SetPermissions,
  Flush,
  Close,
  ResolveLink,
  ListFolder,
  Rename,
  Remove,
  FlushFolder,
};
const char* CallName(CallKind kind);
// So that a test that compares calls shows them by their names.
inline void PrintTo(CallKind kind, std::ostream* out) { *out << CallName(kind); }

enum class FaultEffect {
  Error,                // the call fails with `error` and does nothing; a close still closes
  ShortWrite,           // a write takes only part of its buffer and reports that part
  ShortWriteThenError,  // a short write, after which every write fails with `error`
  ShortRead,            // a read gives only part of what it could
  // As if the process died at the call, or the power failed: it and every later call do
  // nothing and fail with `error`.
  Crash,
  // A write that puts only its first `keptBytes` bytes before the crash, as a power loss can
  // leave it; at a call of another kind, a crash.
  TornWriteThenCrash,
};

// Which call to hit, counting every call from 1 after Arm; 0 hits none.
struct Fault {
  int call = 0;
  FaultEffect effect = FaultEffect::Error;
  std::errc error = std::errc::io_error;
  std::size_t keptBytes = 0;
};

// The file system of another FileAccess (the machine's own by default), with one fault put in
// its way. It counts every call, itself and through the files it opens, and remembers which
// kinds were made, so a test can aim a fault at each of them in turn.
class FaultyFileAccess final : public FileAccess {
 public:
  explicit FaultyFileAccess(FileAccess& inner = SystemFileAccess());

  // Starts counting afresh with `fault` (a default Fault for none).
  void Arm(Fault fault);
  // Runs `action` just before the call numbered `call` (counted as for a Fault) is made, as
  // another program might act at that moment; until the next Arm.
  void BeforeCall(int call, std::function<void()> action);
  const std::vector<CallKind>& Calls() const { return calls_; }
  // The file or folder each call was about, in the same order.
  const std::vector<std::filesystem::path>& CallPaths() const { return callPaths_; }
  // The kind of call the fault acted on, if it acted at all: a short write or read aimed at
  // a call of another kind does nothing.
  std::optional<CallKind> Hit() const { return hit_; }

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

  // Counts a call and tells whether the fault acts on it, and how.
  enum class Verdict { Pass, Fail, Shorten, Tear };
  Verdict Count(CallKind kind, const std::filesystem::path& path = {});
  std::error_code InjectedError() const { return std::make_error_code(fault_.error); }
  std::size_t KeptBytes() const { return fault_.keptBytes; }

 private:
  FileAccess& inner_;
  Fault fault_;
  std::vector<CallKind> calls_;
  std::vector<std::filesystem::path> callPaths_;
  std::optional<CallKind> hit_;
  int actionCall_ = 0;
  std::function<void()> action_;
  bool writesFail_ = false;
  bool crashed_ = false;
};

}  // namespace kerbwise::testing
