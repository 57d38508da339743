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
// How messages name standard input, where a track file or a track object file is read from it.
std::filesystem::path StandardInputName();

// Standard input goes on past `limit` bytes, more than a command takes from it as a file.
std::string StandardInputTooLargeMessage(std::size_t limit);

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

// Standard input is named as a file ("-") more than once, or beside a file named as messages
// name standard input, which it cannot be told from.
std::string StandardInputTwiceMessage();

// An export into a folder names each FB text file after its track object file, which standard
// input does not have.
std::string StandardInputIntoFolderMessage();

// The track object files `first` and `second` would both be exported into the FB text file
// `out`, the second export replacing the first.
std::string SameExportMessage(const std::filesystem::path& first,
                              const std::filesystem::path& second,
                              const std::filesystem::path& out);

// An export given `count` files, not two, and no folder to export into.
std::string ExportWithoutFolderMessage(std::size_t count);

// An export of one file names, where its FB text file is to go, the track file or the track
// object file `out`, which the export would replace: more likely one of several files to export.
std::string ExportOverTrackFileMessage(const std::filesystem::path& out);

// A separator of cells was given for a format that has no cells.
std::string FormOfSeparatedTablesMessage();

// What follows the command line parser's own words for a command line it refused.
std::string RunHelpHint();

}  // namespace kerbwise
