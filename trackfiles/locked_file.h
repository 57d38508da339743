#pragma once

#include <filesystem>
#include <memory>
#include <system_error>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/failure.h"
#include "trackfiles/scan_progress.h"

namespace kerbwise {

// A track object file open under a lock, so that no other program that locks it writes it
// meanwhile, nor reads it while it is written.
struct LockedFile {
  std::unique_ptr<OpenFile> file;
  // Where the file lies once the symbolic links on the way are followed: the name its write
  // journal is made after, whatever name the file was given by.
  std::filesystem::path resolved;
  // Why the file holds no lock, where its file system keeps none; it is then used without.
  std::error_code unlocked;
};

// Opens the file at `path` in `mode`, by the name it has once its symbolic links are followed
// where they may be trusted (see FileAccess::ResolveLink: CannotOpen with UntrustedLink and the
// link otherwise), and locks
// it. While another program holds the file (InUse), it tries again for up to
// ScanTuning::lockWait, telling `progress`, and then fails with CannotOpen and InUse; Cancelled
// when the progress said stop. CannotOpen with the system's reason otherwise.
Result<LockedFile, Failure> OpenLocked(FileAccess& files, const std::filesystem::path& path,
                                       OpenMode mode, FileLock lock, ScanProgress* progress);

}  // namespace kerbwise
