#include "filesystem/whole_file_save.h"

#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kerbwise {
namespace {

// Temporary files are hidden on POSIX systems, and their names are of one length whatever the
// target's name: the prefix, sixteen hexadecimal digits, the suffix.
constexpr std::string_view kTemporaryPrefix = ".kerbwise-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;
constexpr std::string_view kHexDigits = "0123456789abcdef";

// No save takes this long between creating its temporary file and renaming it.
constexpr auto kStaleAfter = std::chrono::minutes(10);

std::filesystem::path TemporaryName() {
  std::random_device random;
  std::uint64_t number = (std::uint64_t{random()} << 32) | random();
  std::string name(kTemporaryPrefix);
  for (std::size_t digit = 0; digit < kTemporaryDigits; ++digit, number >>= 4) {
    name += kHexDigits[number & 0xF];
  }
  name += kTemporarySuffix;
  return name;
}

bool IsTemporaryName(const std::filesystem::path& name) {
  const std::u8string utf8 = name.u8string();
  const std::string_view text(reinterpret_cast<const char*>(utf8.data()), utf8.size());
  if (text.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size() ||
      !text.starts_with(kTemporaryPrefix) || !text.ends_with(kTemporarySuffix)) {
    return false;
  }
  return text.substr(kTemporaryPrefix.size(), kTemporaryDigits).find_first_not_of(kHexDigits) ==
         std::string_view::npos;
}

// Housekeeping only: where it fails, the stale files stay, and the save goes on.
void RemoveStaleTemporaries(FileAccess& files, const std::filesystem::path& folder) {
  std::vector<FolderEntry> entries;
  if (files.ListFolder(folder, kTemporaryPrefix, entries)) return;
  const auto now = std::chrono::system_clock::now();
  for (const FolderEntry& entry : entries) {
    if (IsTemporaryName(entry.name) && now - entry.modified > kStaleAfter) {
      files.Remove(folder / entry.name);
    }
  }
}

// Flushes and closes a file after its bytes were written, or failed to be. Closing is checked
// too: some file systems report a failed write only then.
std::error_code Finish(OpenFile& file, std::error_code error) {
  if (!error) error = file.Flush();
  const std::error_code closeError = file.Close();
  return error ? error : closeError;
}

std::error_code WriteStream(FileAccess& files, const std::filesystem::path& path,
                            std::span<const std::uint8_t> bytes) {
  std::unique_ptr<OpenFile> stream;
  if (const auto error = files.Open(path, OpenMode::WriteInto, stream)) return error;
  return Finish(*stream, WriteInOrder(*stream, bytes));
}

// The rename would replace a read-only file too, so the earlier file is opened for writing
// first; its permissions are read on the way.
std::error_code EarlierPermissions(FileAccess& files, const std::filesystem::path& target,
                                   FilePermissions& permissions) {
  std::unique_ptr<OpenFile> earlier;
  std::error_code error = files.Open(target, OpenMode::WriteInto, earlier);
  if (!error) error = earlier->Permissions(permissions);
  if (!error) error = earlier->Close();
  return error;
}

// Whether `path` still leads to `target`, as it did when the save began: another program may
// have put a link on the way, or in the place of the file, since.
std::error_code StillLeadsTo(FileAccess& files, const std::filesystem::path& path,
                             const std::filesystem::path& target) {
  ResolvedPath now;
  const std::error_code error = files.ResolveLink(path, now);
  if (error == FileAccessError::UntrustedLink || (!error && now.target != target)) {
    return FileAccessError::PathChanged;
  }
  return error;
}

SaveOutcome SaveThroughTemporary(FileAccess& files, const std::filesystem::path& path,
                                 const std::filesystem::path& target,
                                 std::span<const std::uint8_t> bytes, bool earlierFile) {
  FilePermissions permissions;
  if (earlierFile) {
    if (const auto error = EarlierPermissions(files, target, permissions)) return {error};
  }

  // Beside the target, so that the rename stays within one folder. Until it has the earlier
  // file's permissions, the new file is its owner's alone.
  const std::filesystem::path folder = target.parent_path();
  RemoveStaleTemporaries(files, folder);
  std::filesystem::path temporary;
  std::unique_ptr<OpenFile> file;
  std::error_code error;
  do {
    temporary = folder / TemporaryName();
    error =
        files.Open(temporary, earlierFile ? OpenMode::CreatePrivate : OpenMode::CreateNew, file);
  } while (error == std::errc::file_exists);
  if (error) return {error, false, folder};

  if (earlierFile) error = file->SetPermissions(permissions);
  if (!error) error = WriteExactly(*file, 0, bytes);
  error = Finish(*file, error);
  if (!error) error = StillLeadsTo(files, path, target);
  if (!error) error = StillLeadsTo(files, temporary, temporary);
  if (!error) error = files.Rename(temporary, target);
  if (error) {
    files.Remove(temporary);
    return {error};
  }
  return {files.FlushFolder(folder), true};
}

}  // namespace

SaveOutcome SaveWholeFile(FileAccess& files, const std::filesystem::path& path,
                          std::span<const std::uint8_t> bytes) {
  // Every link on the way is looked at first, whatever lies at the end of it.
  ResolvedPath resolved;
  if (const auto error = files.ResolveLink(path, resolved)) {
    if (error == FileAccessError::UntrustedLink) {
      return {error, false, resolved.target, resolved.linkOwner};
    }
    return {error};
  }
  switch (files.KindOf(path)) {
    case PathKind::Folder:
      return {std::make_error_code(std::errc::is_a_directory)};
    case PathKind::Other:
      return {FileAccessError::NotRegularFile};
    case PathKind::Stream:
      return {WriteStream(files, path, bytes)};
    case PathKind::RegularFile:
      return SaveThroughTemporary(files, path, resolved.target, bytes, true);
    case PathKind::Missing:
      break;
  }
  return SaveThroughTemporary(files, path, resolved.target, bytes, false);
}

}  // namespace kerbwise
