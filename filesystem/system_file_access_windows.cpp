#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <string>

#include "common/result.h"
#include "filesystem/file_access.h"
#include "filesystem/io_result.h"
#include "filesystem/windows_system_path.h"

namespace kerbwise {
namespace {

// ReadFile and WriteFile count in 32 bits; larger spans are done over several calls.
constexpr std::size_t kMostBytesPerCall = std::size_t{1} << 30;

std::error_code SystemError(DWORD error) {
  return {static_cast<int>(error), std::system_category()};
}

std::error_code LastError() { return SystemError(GetLastError()); }

// A 64-bit position for ReadFile and WriteFile, which then neither use nor need the handle's
// own file pointer.
OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// FILETIME counts tenths of microseconds since 1601; the system clock counts from 1970.
std::chrono::system_clock::time_point TimeOf(const FILETIME& time) {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  constexpr std::int64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;
  const auto ticks = static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) |
                                               std::uint64_t{time.dwLowDateTime});
  return std::chrono::system_clock::time_point{
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          Ticks{ticks - kTicksFrom1601To1970})};
}

DWORD CallSize(std::size_t size) { return static_cast<DWORD>(std::min(size, kMostBytesPerCall)); }

// A file whose name begins with a dot, as the journal and the export's temporary file do, is
// hidden on Linux by its name; on Windows it is given the attribute that hides it.
DWORD NewFileAttributes(const std::filesystem::path& path) {
  return path.filename().native().starts_with(L'.') ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL;
}

FileIdentity IdentityOf(HANDLE handle, std::error_code& error) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) {
    error = LastError();
    return {};
  }
  return {.device = information.dwVolumeSerialNumber,
          .file = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

class WindowsFile final : public OpenFile {
 public:
  explicit WindowsFile(HANDLE handle) : handle_(handle) {}
  // Closing is all a destructor can do; an error there has no one to go to.
  ~WindowsFile() override { static_cast<void>(Close()); }

  bool OnDisk() const { return GetFileType(handle_) == FILE_TYPE_DISK; }

  IoResult<std::uint64_t> Size() override {
    LARGE_INTEGER bytes{};
    if (!GetFileSizeEx(handle_, &bytes)) return LastError();
    return static_cast<std::uint64_t>(bytes.QuadPart);
  }

  IoResult<FileIdentity> Identity() override {
    std::error_code error;
    const FileIdentity identity = IdentityOf(handle_, error);
    if (error) return error;
    return identity;
  }

  // A lock of the whole file, past its end, which Windows holds against every other handle:
  // others may not write under a shared lock, nor read or write under an exclusive one.
  IoStatus Lock(FileLock lock) override {
    OVERLAPPED from = At(0);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY |
                        (lock == FileLock::Exclusive ? DWORD{LOCKFILE_EXCLUSIVE_LOCK} : DWORD{0});
    if (LockFileEx(handle_, flags, 0, MAXDWORD, MAXDWORD, &from)) return Done{};
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION) return make_error_code(FileAccessError::InUse);
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
      return make_error_code(FileAccessError::LocksUnsupported);
    }
    return SystemError(error);
  }

  IoResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    OVERLAPPED at = At(offset);
    DWORD got = 0;
    if (!ReadFile(handle_, bytes.data(), CallSize(bytes.size()), &got, &at)) {
      const DWORD error = GetLastError();
      // A read at or past the end of a file, or from a pipe whose writer is gone, reads nothing.
      if (error != ERROR_HANDLE_EOF && error != ERROR_BROKEN_PIPE) return SystemError(error);
      got = 0;
    }
    return std::size_t{got};
  }

  IoResult<std::size_t> WriteAt(std::uint64_t offset,
                                std::span<const std::uint8_t> bytes) override {
    OVERLAPPED at = At(offset);
    DWORD put = 0;
    if (!WriteFile(handle_, bytes.data(), CallSize(bytes.size()), &put, &at)) return LastError();
    return std::size_t{put};
  }

  IoResult<std::size_t> Write(std::span<const std::uint8_t> bytes) override {
    DWORD put = 0;
    if (!WriteFile(handle_, bytes.data(), CallSize(bytes.size()), &put, nullptr)) {
      return LastError();
    }
    return std::size_t{put};
  }

  // A new file takes its access lists from its folder; there is nothing to carry over.
  IoResult<FilePermissions> Permissions() override { return FilePermissions{}; }
  IoStatus SetPermissions(const FilePermissions& /*permissions*/) override { return Done{}; }

  IoStatus Flush() override {
    // Devices and pipes keep nothing to make durable, and most refuse to be flushed.
    if (!OnDisk()) return Done{};
    if (!FlushFileBuffers(handle_)) return LastError();
    return Done{};
  }

  IoStatus Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return Done{};
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) return LastError();
    return Done{};
  }

 private:
  HANDLE handle_;
};

DWORD Access(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
    case OpenMode::ReadFrom:
      return GENERIC_READ;
    case OpenMode::ReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    case OpenMode::CreateNew:
    case OpenMode::CreatePrivate:
    case OpenMode::WriteInto:
      return GENERIC_WRITE;
  }
  return GENERIC_READ;
}

// Others may read a file while it is open here, but not write or delete it: a read then sees
// one version of the file, and no other program can change an FB block between the check that
// it is unchanged and the write over it. A program that already has the file open for writing
// makes the open fail with a sharing violation. Devices are shared by nature.
DWORD Sharing(OpenMode mode) {
  if (mode == OpenMode::WriteInto || mode == OpenMode::ReadFrom) {
    return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
  return FILE_SHARE_READ;
}

DWORD Disposition(OpenMode mode) {
  return mode == OpenMode::CreateNew || mode == OpenMode::CreatePrivate ? CREATE_NEW
                                                                        : OPEN_EXISTING;
}

DWORD AttributesOf(const std::filesystem::path& path) {
  return GetFileAttributesW(SystemPath(path).c_str());
}

bool IsFolder(const std::filesystem::path& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether the file opens for reading: "access denied" to a write is then its read-only
// attribute or an access list that lets the user read it only.
bool Readable(const std::filesystem::path& path) {
  const HANDLE handle = CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

// Whether another program holds the file open without letting others delete it, which is what
// replacing it needs.
bool HeldOpenByAnother(const std::filesystem::path& path) {
  const HANDLE handle = CreateFileW(SystemPath(path).c_str(), DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(handle);
  return false;
}

// Only what Explorer shows depends on it, so a file whose attribute cannot be set stays as it is.
void SetHidden(const std::filesystem::path& path, bool hidden) {
  const DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  const DWORD wanted =
      hidden ? attributes | FILE_ATTRIBUTE_HIDDEN : attributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN};
  if (wanted != attributes) {
    SetFileAttributesW(SystemPath(path).c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted);
  }
}

class WindowsFileAccess final : public FileAccess {
 public:
  IoResult<std::unique_ptr<OpenFile>> Open(const std::filesystem::path& path,
                                           OpenMode mode) override {
    const HANDLE handle = CreateFileW(SystemPath(path).c_str(), Access(mode), Sharing(mode),
                                      nullptr, Disposition(mode), NewFileAttributes(path), nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // A folder opens as a file nowhere; "access denied" would send the user the wrong way.
      if (error == ERROR_ACCESS_DENIED && IsFolder(path)) {
        return make_error_code(FileAccessError::NotRegularFile);
      }
      // Another program has the file open for writing, or locked: the lock of a program of our
      // own is met here too, since a file is open for writing here only shared for reading.
      if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
        return make_error_code(FileAccessError::InUse);
      }
      if (error == ERROR_ACCESS_DENIED && (Access(mode) & GENERIC_WRITE) != 0 && Readable(path)) {
        return SystemError(ERROR_FILE_READ_ONLY);
      }
      return SystemError(error);
    }
    auto opened = std::make_unique<WindowsFile>(handle);
    if (mode != OpenMode::WriteInto && mode != OpenMode::ReadFrom && !opened->OnDisk()) {
      return make_error_code(FileAccessError::NotRegularFile);
    }
    return std::unique_ptr<OpenFile>(std::move(opened));
  }

  IoResult<FileIdentity> IdentityOf(const std::filesystem::path& path) override {
    // A handle without read or write access, through any link, is refused by no sharing.
    const HANDLE handle = CreateFileW(SystemPath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    std::error_code error;
    const FileIdentity identity = kerbwise::IdentityOf(handle, error);
    CloseHandle(handle);
    if (error) return error;
    return identity;
  }

  PathKind KindOf(const std::filesystem::path& path) override {
    const DWORD attributes = AttributesOf(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return PathKind::Folder;
    }
    // Devices such as NUL report made-up attributes, or none; only a handle tells what they
    // are. A handle without read or write access is refused by no other program's sharing.
    const HANDLE handle = CreateFileW(SystemPath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return attributes == INVALID_FILE_ATTRIBUTES ? PathKind::Missing : PathKind::RegularFile;
    }
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    if (type == FILE_TYPE_DISK) return PathKind::RegularFile;
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE ? PathKind::Stream : PathKind::Other;
  }

  Result<std::filesystem::path, LinkFailure> ResolveLink(
      const std::filesystem::path& path) override {
    const DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      return path;
    }
    // A handle opened through the link is on the file it leads to, and the system names that
    // file. A link that leads nowhere yet cannot be followed so, and is refused.
    const HANDLE handle = CreateFileW(SystemPath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LinkFailure{.error = LastError()};
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;) {
      length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                         FILE_NAME_NORMALIZED);
      if (length < name.size()) break;
      name.resize(length);
    }
    const std::error_code error = length == 0 ? LastError() : std::error_code{};
    CloseHandle(handle);
    if (error) return LinkFailure{.error = error};
    name.resize(length);
    return std::filesystem::path(name);
  }

  IoResult<std::vector<FolderEntry>> ListFolder(const std::filesystem::path& folder,
                                                std::string_view prefix) override {
    std::vector<FolderEntry> entries;
    const std::wstring wanted(prefix.begin(), prefix.end());
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(SystemPath(folder / (wanted + L"*")).c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND) return entries;
      return SystemError(error);
    }
    do {
      const std::wstring_view name = found.cFileName;
      // The pattern matches short names too; only the name itself counts.
      const DWORD notRegular =
          FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
      if (name.starts_with(wanted) && (found.dwFileAttributes & notRegular) == 0) {
        entries.push_back({std::filesystem::path(name), TimeOf(found.ftLastWriteTime)});
      }
    } while (FindNextFileW(search, &found));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) return SystemError(error);
    return entries;
  }

  IoStatus Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // The file renamed carries its own attributes; the one it becomes is hidden as the file it
    // replaces was, or as its name asks when it replaces none.
    const DWORD replaced = AttributesOf(to);
    const bool hidden = replaced == INVALID_FILE_ATTRIBUTES
                            ? NewFileAttributes(to) == FILE_ATTRIBUTE_HIDDEN
                            : (replaced & FILE_ATTRIBUTE_HIDDEN) != 0;
    if (MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
      SetHidden(to, hidden);
      return Done{};
    }
    const DWORD error = GetLastError();
    // Windows says "access denied" when the file to replace is held open by another program;
    // the user can act on the true reason.
    if (error == ERROR_ACCESS_DENIED && HeldOpenByAnother(to)) {
      return SystemError(ERROR_SHARING_VIOLATION);
    }
    if (error == ERROR_ACCESS_DENIED && replaced != INVALID_FILE_ATTRIBUTES &&
        (replaced & FILE_ATTRIBUTE_READONLY) != 0) {
      return SystemError(ERROR_FILE_READ_ONLY);
    }
    return SystemError(error);
  }

  IoStatus Remove(const std::filesystem::path& path) override {
    if (!DeleteFileW(SystemPath(path).c_str())) return LastError();
    return Done{};
  }

  // Windows keeps a renamed or created name durable with the flush of the file itself.
  IoStatus FlushFolder(const std::filesystem::path& /*folder*/) override { return Done{}; }
};

}  // namespace

FileAccess& SystemFileAccess() {
  static WindowsFileAccess access;
  return access;
}

}  // namespace kerbwise
