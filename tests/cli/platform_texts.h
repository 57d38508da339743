#pragma once

#include <string>
#include <string_view>

namespace kerbwise::testing {

// A message on standard error as the system ends its lines: standard output carries tables and
// FB text byte for byte, standard error text for people, which Windows ends with "\r\n".
std::string ErrorText(std::string_view text);

// The folder that a save into "none/out.fb" misses, as a message names it: POSIX systems name
// it from the root (the test's folder stands for "{dir}"), Windows as the path gives it.
extern const char* const kMissingFolder;

}  // namespace kerbwise::testing
