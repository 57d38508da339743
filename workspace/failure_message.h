#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "trackfiles/failure.h"
#include "trackfiles/fb_write.h"

namespace kerbwise {

// A file of the wrong kind, which the window reports in its "Invalid File Format" box.
bool IsWrongFileKind(const Failure& failure);

// What the window tells the user about a failure: which file, what went wrong, whether the
// file was changed, and what to do.
std::string FailureMessage(const Failure& failure);

// What a write to the file at `path` that succeeded went without, one line for each, as the
// window and the command line tell the user; none where it went without nothing.
std::vector<std::string> WriteRiskMessages(const std::filesystem::path& path,
                                           const WriteRisks& risks);

// What the window tells the user after a read that first completed a write to the file at
// `path` that a crash or a power loss had cut short.
std::string CompletedWriteMessage(const std::filesystem::path& path);

// Why a result could not be put on standard output, the system's `error`, with no word of a
// file: it may be a terminal, a pipe or a device.
std::string StandardOutputMessage(const std::error_code& error);

// A path as UTF-8 text with the system's own separator; messages show it as DisplayedPath
// (path_display.h) makes it.
std::string PathText(const std::filesystem::path& path);

}  // namespace kerbwise
