#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

#include "trackfiles/file_access.h"

namespace kerbwise {

// How a save ended. An error before the new file was in place left any earlier file whole and
// no temporary file behind; an error after it (flushing the folder's names) left the new file
// in place, though not yet sure to outlast a power failure.
struct SaveOutcome {
  std::error_code error;
  bool inPlace = false;
};

// Makes `bytes` the whole content of the file at `path`.
//
// A regular file, or a place where there is none yet, gets the bytes through a temporary file
// beside it, which replaces it in one rename once complete and flushed; then the folder's names
// are flushed. A symbolic link is followed to the file it leads to (made if missing, where the
// system can follow a link to nothing) and stays a link. An earlier file is replaced only where it
// could be written, and the new one takes its permission bits, and its owner and group where the
// process may give them; other hard links to the earlier file keep the earlier content. Temporary
// files that saves broken off left in that folder, older than ten minutes, are removed.
//
// A character device or a named pipe is written from start to end instead. A folder, a disk or
// a socket is refused.
SaveOutcome SaveWholeFile(FileAccess& files, const std::filesystem::path& path,
                          std::span<const std::uint8_t> bytes);

}  // namespace kerbwise
