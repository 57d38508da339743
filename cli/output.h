#pragma once

#include <string_view>

#include "filesystem/io_result.h"

namespace kerbwise {

// Puts the text on standard output, or gives the system's reason it could not be written there.
IoStatus PrintResult(std::string_view text);

// Says a message on standard error, after the program's name.
void SayMessage(std::string_view message);

}  // namespace kerbwise
