// Files and folders on Windows: existence, the folder listing with the
// attributes, the rename that never replaces, folder creation and deletion.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "Handles.h"
#include "LongPath.h"
#include "Platform.h"
#include "Text.h"

namespace platform {

namespace {

// The attributes of what `path` names; a symbolic link or junction counts as
// what it points to, and one that points nowhere as missing.
std::optional<DWORD> TargetAttributes(const Path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return attributes;

  const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
  return info.dwFileAttributes;
}

}  // namespace

// The file system itself ignores letter case.
Path ResolveCaseBlind(const Path& folder, const Path& name) { return folder / name; }

bool IsFile(const Path& path) {
  const std::optional<DWORD> attributes = TargetAttributes(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const Path& path) {
  const std::optional<DWORD> attributes = TargetAttributes(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// "*.*" matches every name, those without a dot too. A search that finds
// nothing at all reports ERROR_FILE_NOT_FOUND: an empty folder where it is
// one (the root of a drive has no "." entry), a failure otherwise.
FolderListing ListFolder(const Path& folder) {
  FolderListing listing;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((folder / L"*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND || !IsFolder(folder)) {
      listing.outcome = windows_detail::Failed(error);
    }
    return listing;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const DWORD attributes = found.dwFileAttributes;
    listing.entries.push_back({Path(std::wstring(name)), (attributes & FILE_ATTRIBUTE_HIDDEN) != 0,
                               (attributes & FILE_ATTRIBUTE_SYSTEM) != 0,
                               (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (::FindNextFileW(search, &found));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) listing.outcome = windows_detail::Failed(error);
  return listing;
}

// MoveFileW never replaces: it fails when `to` exists, in any letter case.
bool RenameNoReplace(const Path& from, const Path& to) {
  return ::MoveFileW(from.c_str(), to.c_str()) != 0;
}

bool CreateSingleFolder(const Path& path) { return ::CreateDirectoryW(path.c_str(), nullptr) != 0; }

bool RemoveFile(const Path& path) { return ::DeleteFileW(path.c_str()) != 0; }

Outcome ReadFileInBlocks(const Path& file, const FileBlock& block) {
  const Path path =
      file.native().size() < MAX_PATH ? file : windows_detail::ExtendedLengthPath(file);
  const windows_detail::UniqueHandle handle(::CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.valid()) return windows_detail::Failed(::GetLastError());
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
      return windows_detail::Failed(::GetLastError());
    if (got == 0) return {};
    block(buffer.data(), got);
  }
}

}  // namespace platform
