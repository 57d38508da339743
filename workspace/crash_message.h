#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kerbwise {

// What the user is told when the program stops on an error it cannot recover from: where the
// report of it was saved, if it could be, and whether the open file was changed, which only a
// write under way at that moment can have done.
std::string CrashMessage(const std::optional<std::filesystem::path>& report, bool writing);

}  // namespace kerbwise
