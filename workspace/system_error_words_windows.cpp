/*
 * Words the Windows error codes that need advice of their own. ExplainSystemError first makes sure
 * that the code is one of the system's, then picks a reason and an advice by its value, with the
 * ending or the whole advice depending on whether an export failed. Where it returns nothing, the
 * wording is left to the caller.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "trackfiles/failure.h"
#include "workspace/system_error_words.h"

namespace kerbwise {

std::optional<Explanation> ExplainSystemError(const Failure& failure) {
  // An error value has meaning only within its category: the same number in another category would
  // be a different error, and would match a case below by accident.
  if (failure.systemError.category() != std::system_category()) return std::nullopt;
  // Only CannotExport counts as exporting here; a failure of another kind, ExportNotDurable
  // included, gets the "try again" ending.
  const bool exporting = failure.kind == FailureKind::CannotExport;
  // Ends an advice sentence, so the text before it must stop at a comma or semicolon and a space.
  // A sharing violation during an export gives "Close the file in that program, or close the
  // program, then export again."
  const std::string again = exporting ? "then export again." : "then try again.";
  switch (failure.systemError.value()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      // The reason is a clause without a full stop that may call the file "it", while the advice
      // is made of whole sentences. A new case should keep to this form.
      return Explanation{"another program has the file open, such as the game or an editor",
                         "Close the file in that program, or close the program, " + again};
    // Kept apart from ERROR_ACCESS_DENIED because the remedy differs: an attribute to clear,
    // rather than permissions to check.
    case ERROR_FILE_READ_ONLY:
      return Explanation{
          "the file can be read but not changed: it is read-only, or you may not change it",
          "To clear its read-only attribute, right-click the file in File Explorer, choose "
          "Properties, clear \"Read-only\" and choose OK; " +
              again};
    case ERROR_ACCESS_DENIED:
      // An export's own words say where to write instead.
      if (exporting) return std::nullopt;
      return Explanation{"Windows denies you access to it or to its folder",
                         "Check on the Security tab of the file's Properties, and of its "
                         "folder's, that you may read and change them, then try again."};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Explanation{"there is no space left on the disk",
                         "Free some space on the disk, " + again};
    case ERROR_WRITE_PROTECT:
      // The advice is written out twice because the way round differs: an export can simply go to
      // another disk, but an existing file has to be copied there first.
      return Explanation{"the disk is write-protected",
                         exporting ? "Remove its write protection (a memory card or a USB stick "
                                     "may have a switch for it), or choose a folder on another "
                                     "disk, then export again."
                                   : "Remove its write protection (a memory card or a USB stick "
                                     "may have a switch for it), or copy the file to another "
                                     "disk, then try again."};
    case ERROR_NOT_READY:
      return Explanation{
          "the drive is not ready: its disk, memory card or USB stick may have "
          "been taken out",
          "Put it back in and wait until Windows shows its files, " + again};
    case ERROR_PATH_NOT_FOUND:
      // An export's own words name the folder that is missing.
      if (exporting) return std::nullopt;
      return Explanation{
          "a folder on the way to it does not exist: it may have been moved, renamed or deleted",
          "Choose the file again, then try again."};
    case ERROR_FILENAME_EXCED_RANGE:
      return Explanation{
          "its name, or the path of folders to it, is too long for Windows",
          "Move it to a folder with a shorter path, or give it a shorter name, " + again};
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
      // These codes mean that the share could not be reached at all, those of the next case that a
      // connection was lost. The reasons differ, the advice is the same.
      return Explanation{"the network share it is on cannot be reached",
                         "Check that the network is connected and that the computer sharing the "
                         "folder is on, " +
                             again};
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_DEV_NOT_EXIST:
      return Explanation{"the connection to the network share it is on was lost",
                         "Check that the network is connected and that the computer sharing the "
                         "folder is on, " +
                             again};
    case ERROR_NETWORK_ACCESS_DENIED:
      return Explanation{"the network share it is on does not let you in",
                         "Ask whoever shares the folder to let you read and change it, " + again};
    default:
      // Also reached by a failure that carries no system error: a default std::error_code has the
      // system category and the value 0, which matches no case.
      return std::nullopt;
  }
}

}  // namespace kerbwise
