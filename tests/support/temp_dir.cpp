/*
 * Gives a test a folder of its own, made on construction and removed with its contents on
 * destruction, and reads and writes whole files as bytes. TempDir::Write goes through the free
 * WriteBytes, which throws when the stream has failed, while ReadBytes gives no bytes for a file
 * it cannot open, just as for an empty one.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "workspace/failure_message.h"

namespace kerbwise::testing {

TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate =
        std::filesystem::temp_directory_path() / ("kerbwise-test-" + std::to_string(random()));
    // create_directory gives false when the folder is already there, so only one made here is
    // taken and the next random name is tried; other errors throw at once.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave folders without write access; give it back so everything can go.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // The iterator hands out a folder before it goes down into it, so the rights are back by the
    // time it opens that folder.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(const std::filesystem::path& name,
                                     const std::vector<std::uint8_t>& bytes) const {
  const auto path = path_ / name;
  WriteBytes(path, bytes);
  return path;
}

std::vector<std::string> TempDir::Names(const std::filesystem::path& folder) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_ / folder)) {
    names.push_back(PathText(entry.path().filename()));
  }
  // The order of a directory iterator is unspecified; sorting lets a test compare the list
  // directly.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Old content is dropped, but missing parent folders are not made: the open then fails and the
  // check below throws.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("could not write " + PathText(path));
}

std::string ReadText(const std::filesystem::path& path) {
  const auto bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

}  // namespace kerbwise::testing
