/*
 * Turns a scan's error into the caller's failure; a cancelled scan carries no system error, since
 * nothing in the system failed.
 */
#include "trackfiles/scan_failure.h"

#include "filesystem/file_access.h"

namespace kerbwise {

Failure ScanFailure(const std::filesystem::path& path, std::error_code error) {
  if (error == FileAccessError::ScanCancelled) {
    return Failure{.kind = FailureKind::Cancelled, .path = path};
  }
  return Failure{.kind = FailureKind::CannotRead, .path = path, .systemError = error};
}

}  // namespace kerbwise
