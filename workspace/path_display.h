#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kerbwise {

// A path as the user is shown it, in messages and in the lines the command line prints: its
// UTF-8 text with the system's separator (PathText), where every control character and every
// byte that is no part of UTF-8 stands as a backslash and its three octal digits ("\033"), so
// that a name cannot move the cursor, retitle a terminal or hide part of itself, and each byte
// of it can be told.
std::string DisplayedPath(const std::filesystem::path& path);

// Any text so shown, as a path's text is: for words that quote what the user typed.
std::string DisplayedText(std::string_view text);

}  // namespace kerbwise
