#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "workspace/table_fault.h"

namespace kerbwise {

// The command line's own words, beside the window's (failure_message.h), for what only the
// command line is told: its tables of values and its changes named on the command line.

// How messages name standard output, where a result goes to it.
std::filesystem::path StandardOutputName();

// Why the table of values in the file `values` (nothing: on standard input) cannot be written
// into the file `object`, which was not changed.
std::string TableFaultMessage(const std::optional<std::filesystem::path>& values,
                              const std::filesystem::path& object, const TableFault& fault);

// The changes named on the command line, RECORD COLUMN VALUE once or more, are wrong: `count`
// arguments that are no whole sets of three; a record that is no record number; a column
// that is none of the values'; a value for `column` (of the FB table) of `record` that is no
// number.
std::string IncompleteChangesMessage(std::size_t count);
std::string NotARecordNumberMessage(std::string_view record);
std::string UnknownColumnMessage(std::string_view column);
std::string NotANumberMessage(std::string_view value, int column, std::string_view record);

// A separator of cells was given for a format that has no cells.
std::string FormOfSeparatedTablesMessage();

// What follows the command line parser's own words for a command line it refused.
std::string RunHelpHint();

}  // namespace kerbwise
