#pragma once

#include <filesystem>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/failure.h"
#include "workspace/fb_table.h"

namespace kerbwise {

// The FB text of the table's values as ExportFb writes it; CellNotANumber names the first cell
// that is not a number, as one of `path`.
Result<std::string, Failure> FbExportText(const std::filesystem::path& path, const FbTable& table);

// Writes the four values of every data row of the table as an FB text file: each by the
// pattern "000.0" and a blank, every line ended by carriage return and line feed. Every cell
// is checked first (CellNotANumber names the first that is not a number), then the text is
// saved as SaveWholeFile says: a failed export (CannotExport) leaves an earlier file whole and
// no temporary file behind. UntrustedLink names a link on the way that is not followed, and
// its owner, with nothing changed. ExportNotDurable: the file holds the text, but flushing its
// folder's names failed.
Status ExportFb(FileAccess& files, const std::filesystem::path& path, const FbTable& table);

}  // namespace kerbwise
