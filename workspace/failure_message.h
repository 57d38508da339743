#pragma once

#include <string>

#include "common/result.h"

namespace kerbwise {

// A file of the wrong kind, which the window reports in its "Invalid File Format" box.
bool IsWrongFileKind(const Failure& failure);

// What the window tells the user about a failure: which file, what went wrong, whether the
// file was changed, and what to do.
std::string FailureMessage(const Failure& failure);

// A path as UTF-8 text, for messages.
std::string PathText(const std::filesystem::path& path);

}  // namespace kerbwise
