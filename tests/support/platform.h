#pragma once

#include <filesystem>

namespace kerbwise::testing {

// What the tests meet differently on each platform, from a file of each platform's own
// (platform_posix.cpp, platform_windows.cpp).

// The device that takes every byte written to it and keeps none.
extern const char* const kNullDevice;

// Lets the file take no room on the disk for what was never written into it; false when it
// could not be opened to ask. Files on the file systems of Linux are sparse by nature; NTFS
// makes them so only when asked.
bool MakeSparse(const std::filesystem::path& path);

// Whether the system's file calls take a whole path of 260 characters at most, as Windows'
// do unless a program declares long paths, which a test's own folder already nears.
bool LimitsWholePaths();

// Whether a test may make symbolic links at will: Windows makes one only with a privilege or
// in the developer mode, and Wine makes none at all.
bool MakesSymbolicLinks();

}  // namespace kerbwise::testing
