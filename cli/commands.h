#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/table_form.h"

namespace kerbwise {

// The exit status of a command: it did its work, a file was refused or an operation failed,
// or the command line was wrong.
constexpr int kSucceeded = 0;
constexpr int kRefused = 1;
constexpr int kUsageError = 2;

// "-" as a file name: standard input or standard output.
constexpr std::string_view kStandardStream = "-";

// The commands of kerbwise-cli. Each prints its result on standard output, says on standard
// error why a file was refused, in the words of the window's boxes, and gives its exit status.
int LengthCommand(const std::filesystem::path& track);
int ShowCommand(const std::filesystem::path& object,
                const std::optional<std::filesystem::path>& track, std::string_view format,
                std::optional<Separator> separator);
int ExportCommand(const std::filesystem::path& object, const std::filesystem::path& out);
int WriteCommand(const std::filesystem::path& object, const std::filesystem::path& values,
                 const std::optional<std::filesystem::path>& track, const TableForm& form,
                 bool dryRun);
// `changes` is RECORD COLUMN VALUE, once or more.
int SetCommand(const std::filesystem::path& object, const std::vector<std::string>& changes,
               bool dryRun);

}  // namespace kerbwise
