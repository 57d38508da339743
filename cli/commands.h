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

// The status of compare: the two FB tables are equal, they differ, or a file was refused or
// the command line was wrong.
constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

// The commands of kerbwise-cli. Each prints its result on standard output, says on standard
// error why a file was refused, in the words of the window's boxes, and gives its exit status.
// Those that take several files go on past a file refused, and give kRefused at the end; each
// file may be "-", standard input, once.
int LengthCommand(const std::vector<std::filesystem::path>& tracks);
int ShowCommand(const std::vector<std::filesystem::path>& objects,
                const std::optional<std::filesystem::path>& track, std::string_view format,
                std::optional<Separator> separator);
// One file into OUT.fb, or each of several into `folder` as NAME.fb.
int ExportCommand(const std::filesystem::path& object, const std::filesystem::path& out);
int ExportToFolderCommand(const std::vector<std::filesystem::path>& objects,
                          const std::filesystem::path& folder);
int CompareCommand(const std::filesystem::path& first, const std::filesystem::path& second,
                   std::string_view format);
int WriteCommand(const std::filesystem::path& object, const std::filesystem::path& values,
                 const std::optional<std::filesystem::path>& track, const TableForm& form,
                 bool dryRun);
// `changes` is RECORD COLUMN VALUE, once or more.
int SetCommand(const std::filesystem::path& object, const std::vector<std::string>& changes,
               bool dryRun);

}  // namespace kerbwise
