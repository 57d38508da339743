#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <string>
#include <variant>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "trackfiles/failure.h"
#include "workspace/table_fault.h"

namespace kerbwise {

// The most text a table of values may have. A table of 2048 records is under 100 KB, so this
// leaves room for blanks and line ends far beyond any that a spreadsheet writes, and bounds what
// an endless input costs.
constexpr std::size_t kValuesTableLimit = std::size_t{16} << 20;

// Why a table of values could not be taken in: a failure of its file, or TooLarge.
using ValuesReadFailure = std::variant<Failure, TableFault>;

// The whole text of the file of values at `path`, read through `files`: CannotOpen when it
// cannot be opened as a file of values, CannotRead when a read fails, with the system's reason;
// TooLarge as soon as the text passes `limit` bytes, which is then all that was read of it.
Result<std::string, ValuesReadFailure> ReadValuesFile(FileAccess& files,
                                                      const std::filesystem::path& path,
                                                      std::size_t limit = kValuesTableLimit);

// The same of a stream, standard input.
Result<std::string, ValuesReadFailure> ReadValuesStream(std::istream& in,
                                                        std::size_t limit = kValuesTableLimit);

}  // namespace kerbwise
