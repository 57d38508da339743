#include "filesystem/whole_file_save.h"

#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/number_text.h"
#include "filesystem/io_result.h"

namespace kerbwise {
namespace {

using SaveResult = Result<Done, SaveFailure>;

// Temporary files are hidden on POSIX systems, and their names are of one length whatever the
// target's name: the prefix, sixteen hexadecimal digits, the suffix.
constexpr std::string_view kTemporaryPrefix = ".kerbwise-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;

// No save takes this long between creating its temporary file and renaming it.
constexpr auto kStaleAfter = std::chrono::minutes(10);

std::filesystem::path TemporaryName() {
  std::random_device random;
  const std::uint64_t number = (std::uint64_t{random()} << 32) | random();
  return std::string(kTemporaryPrefix) + HexText(number, kTemporaryDigits) +
         std::string(kTemporarySuffix);
}

bool IsTemporaryName(const std::filesystem::path& name) {
  const std::u8string utf8 = name.u8string();
  const std::string_view text(reinterpret_cast<const char*>(utf8.data()), utf8.size());
  if (text.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size() ||
      !text.starts_with(kTemporaryPrefix) || !text.ends_with(kTemporarySuffix)) {
    return false;
  }
  return IsHexText(text.substr(kTemporaryPrefix.size(), kTemporaryDigits));
}

// Removes the temporary files in `folder` that are older than kStaleAfter; gives the first
// error met, trying every file all the same.
IoStatus RemoveStaleTemporaries(FileAccess& files, const std::filesystem::path& folder) {
  const auto entries = files.ListFolder(folder, kTemporaryPrefix);
  if (!entries.ok()) return entries.failure();
  IoStatus removed = Done{};
  const auto now = std::chrono::system_clock::now();
  for (const FolderEntry& entry : entries.value()) {
    if (IsTemporaryName(entry.name) && now - entry.modified > kStaleAfter) {
      const IoStatus removal = files.Remove(folder / entry.name);
      if (removed.ok()) removed = removal;
    }
  }
  return removed;
}

// Flushes and closes a file after its bytes were written, or failed to be. Closing is checked
// too: some file systems report a failed write only then.
IoStatus Finish(OpenFile& file, IoStatus written) {
  if (written.ok()) written = file.Flush();
  const IoStatus closed = file.Close();
  return written.ok() ? closed : written;
}

IoStatus WriteStream(FileAccess& files, const std::filesystem::path& path,
                     std::span<const std::uint8_t> bytes) {
  const auto stream = files.Open(path, OpenMode::WriteInto);
  if (!stream.ok()) return stream.failure();
  return Finish(*stream.value(), WriteInOrder(*stream.value(), bytes));
}

// The rename would replace a read-only file too, so the earlier file is opened for writing
// first; its permissions are read on the way.
IoResult<FilePermissions> EarlierPermissions(FileAccess& files,
                                             const std::filesystem::path& target) {
  const auto earlier = files.Open(target, OpenMode::WriteInto);
  if (!earlier.ok()) return earlier.failure();
  auto permissions = earlier.value()->Permissions();
  if (!permissions.ok()) return permissions.failure();
  const IoStatus closed = earlier.value()->Close();
  if (!closed.ok()) return closed.failure();
  return permissions;
}

// Whether `path` still leads to `target`, as it did when the save began: another program may
// have put a link on the way, or in the place of the file, since.
IoStatus StillLeadsTo(FileAccess& files, const std::filesystem::path& path,
                      const std::filesystem::path& target) {
  const auto now = files.ResolveLink(path);
  if (!now.ok() && now.failure().error != FileAccessError::UntrustedLink) {
    return now.failure().error;
  }
  if (!now.ok() || now.value() != target) return make_error_code(FileAccessError::PathChanged);
  return Done{};
}

SaveResult SaveThroughTemporary(FileAccess& files, const std::filesystem::path& path,
                                const std::filesystem::path& target,
                                std::span<const std::uint8_t> bytes, bool earlierFile) {
  FilePermissions permissions;
  if (earlierFile) {
    auto earlier = EarlierPermissions(files, target);
    if (!earlier.ok()) return SaveFailure{.error = earlier.failure()};
    permissions = std::move(earlier.value());
  }

  // Beside the target, so that the rename stays within one folder. Until it has the earlier
  // file's permissions, the new file is its owner's alone.
  const std::filesystem::path folder = target.parent_path();
  // Housekeeping only: where it fails, the stale files stay, and the save goes on.
  static_cast<void>(RemoveStaleTemporaries(files, folder));
  std::filesystem::path temporary;
  std::unique_ptr<OpenFile> file;
  while (!file) {
    temporary = folder / TemporaryName();
    auto created =
        files.Open(temporary, earlierFile ? OpenMode::CreatePrivate : OpenMode::CreateNew);
    if (created.ok()) {
      file = std::move(created.value());
    } else if (created.failure() != std::errc::file_exists) {
      return SaveFailure{.error = created.failure(), .folder = folder};
    }
  }

  IoStatus saved = earlierFile ? file->SetPermissions(permissions) : IoStatus(Done{});
  if (saved.ok()) saved = WriteExactly(*file, 0, bytes);
  saved = Finish(*file, saved);
  if (saved.ok()) saved = StillLeadsTo(files, path, target);
  if (saved.ok()) saved = StillLeadsTo(files, temporary, temporary);
  if (saved.ok()) saved = files.Rename(temporary, target);
  if (!saved.ok()) {
    // The save has failed already; a temporary file that stays is removed by a later save.
    static_cast<void>(files.Remove(temporary));
    return SaveFailure{.error = saved.failure()};
  }
  const IoStatus flushed = files.FlushFolder(folder);
  if (!flushed.ok()) return SaveFailure{.error = flushed.failure(), .inPlace = true};
  return Done{};
}

}  // namespace

SaveResult SaveWholeFile(FileAccess& files, const std::filesystem::path& path,
                         std::span<const std::uint8_t> bytes) {
  // Every link on the way is looked at first, whatever lies at the end of it.
  const auto resolved = files.ResolveLink(path);
  if (!resolved.ok()) {
    const LinkFailure& failure = resolved.failure();
    return SaveFailure{
        .error = failure.error, .link = failure.link, .linkOwner = failure.linkOwner};
  }
  switch (files.KindOf(path)) {
    case PathKind::Folder:
      return SaveFailure{.error = std::make_error_code(std::errc::is_a_directory)};
    case PathKind::Other:
      return SaveFailure{.error = make_error_code(FileAccessError::NotRegularFile)};
    case PathKind::Stream: {
      const IoStatus written = WriteStream(files, path, bytes);
      if (!written.ok()) return SaveFailure{.error = written.failure()};
      return Done{};
    }
    case PathKind::RegularFile:
      return SaveThroughTemporary(files, path, resolved.value(), bytes, true);
    case PathKind::Missing:
      break;
  }
  return SaveThroughTemporary(files, path, resolved.value(), bytes, false);
}

}  // namespace kerbwise
