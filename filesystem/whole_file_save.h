#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "common/result.h"
#include "filesystem/file_access.h"

namespace kerbwise {

// Why a save failed. An error before the new file was in place left any earlier file whole and
// no temporary file behind; an error after it (flushing the folder's names) left the new file
// in place, though not yet sure to outlast a power failure.
struct SaveFailure {
  std::error_code error;
  bool inPlace = false;
  // Where making the new file in its folder failed: that folder.
  std::filesystem::path folder;
  // For UntrustedLink: the link not followed, and whose it is.
  std::filesystem::path link;
  std::string linkOwner;
};

// Makes `bytes` the whole content of the file at `path`.
//
// The symbolic links on the way are followed only where they may be trusted (see
// FileAccess::ResolveLink); an untrusted one refuses the save with nothing changed.
//
// A regular file, or a place where there is none yet, gets the bytes through a temporary file
// beside it, which replaces it in one rename once complete and flushed; then the folder's names
// are flushed. A symbolic link is followed to the file it leads to (made if missing, where the
// system can follow a link to nothing) and stays a link. Just before the rename, the path and
// the temporary file's name are followed again, and the rename is made only where they still
// lead where they led (PathChanged otherwise). An earlier file is replaced only where it could
// be written, and the new one takes its permission bits, its owner and group where the process
// may give them, and its extended attributes, its access list included, where they can be set;
// other hard links to the earlier file keep the earlier content. Temporary files that saves
// broken off left in that folder, older than ten minutes, are removed.
//
// A character device or a named pipe is written from start to end instead. A folder, a disk or
// a socket is refused.
Result<Done, SaveFailure> SaveWholeFile(FileAccess& files, const std::filesystem::path& path,
                                        std::span<const std::uint8_t> bytes);

}  // namespace kerbwise
