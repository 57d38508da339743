#pragma once

#include <filesystem>

#include "common/result.h"
#include "trackfiles/file_access.h"
#include "workspace/fb_table.h"

namespace kerbwise {

// Writes the four values of every data row of the table as an FB text file: each by the
// pattern "000.0" and a blank, every line ended by carriage return and line feed. Every cell
// is checked first (CellNotANumber names the first that is not a number), then the text goes
// to a temporary file beside the target that replaces it only once complete, so a failed
// export (CannotExport) leaves an earlier file whole and no temporary file behind. An earlier
// file is replaced only where it could be written. A target that is a character device or a
// named pipe is written directly; a disk or a socket is refused.
Status ExportFb(FileAccess& files, const std::filesystem::path& path, const FbTable& table);

}  // namespace kerbwise
