#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kerbwise::testing {

// A fresh folder for one test, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path Write(const std::filesystem::path& name,
                              const std::vector<std::uint8_t>& bytes) const;
  // The names of everything in the folder, or in `folder` inside it, as UTF-8 text, sorted.
  std::vector<std::string> Names(const std::filesystem::path& folder = {}) const;

 private:
  std::filesystem::path path_;
};

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::string ReadText(const std::filesystem::path& path);

}  // namespace kerbwise::testing
