#pragma once

#include <string_view>

namespace kerbwise {

// Puts the text on standard output; false when it could not be written there.
bool PrintResult(std::string_view text);

// Says a message on standard error, after the program's name.
void SayMessage(std::string_view message);

}  // namespace kerbwise
