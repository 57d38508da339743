#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace kerbwise::testing {

// What a shell command prints, or nothing when it fails.
inline std::optional<std::string> Output(const std::string& command) {
  FILE* const pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    text.append(buffer, got);
  }
  return pclose(pipe) == 0 ? std::optional(text) : std::nullopt;
}

// A path as one word of a shell command.
inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace kerbwise::testing
