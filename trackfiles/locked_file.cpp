/*
 * Opens a file under a lock, waiting a limited time while it is in use. The links are followed
 * once, before the first try, so that every try opens the same resolved path; each try then opens
 * and locks afresh, until one succeeds, fails for another reason, runs out of time or is
 * cancelled.
 */
#include "trackfiles/locked_file.h"

#include <thread>

#include "filesystem/io_result.h"
#include "trackfiles/tuned_scan.h"

namespace kerbwise {
namespace {

// Between two tries: a write of a block takes a few milliseconds, a flush to a slow disk tens.
constexpr std::chrono::milliseconds kRetryAfter{20};

// A failure carries the path as the caller gave it, with the link and its owner beside it.
Result<std::filesystem::path, Failure> Resolved(FileAccess& files,
                                                const std::filesystem::path& path) {
  auto resolved = files.ResolveLink(path);
  if (resolved.ok()) return std::move(resolved.value());
  const LinkFailure& failure = resolved.failure();
  return Failure{.kind = FailureKind::CannotOpen,
                 .path = path,
                 .systemError = failure.error,
                 .link = failure.link,
                 .linkOwner = failure.linkOwner};
}

// The file opened and locked, or the error of the open or of the lock.
IoResult<std::unique_ptr<OpenFile>> TryOpenLocked(FileAccess& files,
                                                  const std::filesystem::path& resolved,
                                                  OpenMode mode, FileLock lock,
                                                  std::error_code& unlocked) {
  auto opened = files.Open(resolved, mode);
  if (!opened.ok()) return opened;
  const IoStatus locked = opened.value()->Lock(lock);
  // Returning a failure here destroys the open file, which closes it, so no handle is kept between
  // tries. Only LocksUnsupported lets the file through without a lock, with the reason left in
  // `unlocked`.
  if (!locked.ok()) {
    if (locked.failure() != FileAccessError::LocksUnsupported) return locked.failure();
    unlocked = locked.failure();
  }
  return opened;
}

}  // namespace

Result<LockedFile, Failure> OpenLocked(FileAccess& files, const std::filesystem::path& path,
                                       OpenMode mode, FileLock lock, ScanProgress* progress) {
  return OpenLocked(files, path, mode, lock, progress, ScanTuning{});
}

Result<LockedFile, Failure> OpenLocked(FileAccess& files, const std::filesystem::path& path,
                                       OpenMode mode, FileLock lock, ScanProgress* progress,
                                       const ScanTuning& tuning) {
  auto resolved = Resolved(files, path);
  if (!resolved.ok()) return resolved.failure();
  LockedFile locked{.resolved = std::move(resolved.value())};
  const auto giveUp = std::chrono::steady_clock::now() + tuning.lockWait;
  for (;;) {
    auto opened = TryOpenLocked(files, locked.resolved, mode, lock, locked.unlocked);
    if (opened.ok()) {
      locked.file = std::move(opened.value());
      return locked;
    }
    // The clock is read only after a failed try, so even a wait of zero gets one try. With a wait
    // of 50 ms and instant tries, they fall at about 0, 20, 40 and 60 ms, and the last gives up.
    if (opened.failure() != FileAccessError::InUse || std::chrono::steady_clock::now() >= giveUp) {
      return Failure{
          .kind = FailureKind::CannotOpen, .path = path, .systemError = opened.failure()};
    }
    // Asked before each sleep; without a `progress`, only the time limit ends the wait.
    if (progress != nullptr && !progress->Advance(0, 1)) {
      return Failure{.kind = FailureKind::Cancelled, .path = path};
    }
    std::this_thread::sleep_for(kRetryAfter);
  }
}

}  // namespace kerbwise
