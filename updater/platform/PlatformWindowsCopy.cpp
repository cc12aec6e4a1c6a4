// File copies on Windows: the safe replacement of one file, and the shell's
// folder copy.
//
// A file is written to a temporary file in the destination folder and then
// renamed over the destination in one step (MoveFileExW with
// MOVEFILE_REPLACE_EXISTING), so that an installed file is either the old one
// or the complete new one. CopyFileW fills the temporary file, which gives the
// copy the source's attributes and time stamps, as a plain CopyFile does.
#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <optional>
#include <string>

#include "Platform.h"
#include "WindowsText.h"

namespace platform {

using windows_detail::Failed;

namespace {

constexpr DWORD kSuccess = ERROR_SUCCESS;

// A read-only file is not replaced, as CopyFile does not replace it. Windows'
// own rename refuses it too; Wine's does not, hence the explicit test.
bool IsReadOnly(const Path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Creates a new, empty, uniquely named file in the folder of `to`, has
// `fill` write it (returning a Win32 error code, or kSuccess) and renames it
// over `to`. On any failure the temporary file is removed and `to` is left
// as it was.
template <typename Fill>
Outcome ReplaceThroughTemp(const Path& to, Fill fill) {
  const Path folder = to.parent_path();
  wchar_t temp[MAX_PATH];
  if (::GetTempFileNameW(folder.empty() ? L"." : folder.c_str(), L"pvx", 0, temp) == 0) {
    return Failed(::GetLastError());
  }
  DWORD error = fill(temp);
  if (error == kSuccess && IsReadOnly(to)) error = ERROR_ACCESS_DENIED;
  if (error == kSuccess && !::MoveFileExW(temp, to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error = ::GetLastError();
  }
  if (error != kSuccess) {
    // The copy may have made it read-only, which DeleteFileW refuses.
    ::SetFileAttributesW(temp, FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(temp);
    return Failed(error);
  }
  return {};
}

DWORD WriteAll(const wchar_t* file, std::string_view bytes) {
  const HANDLE handle = ::CreateFileW(file, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError();
  DWORD error = kSuccess;
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) {
      error = ::GetLastError();
      break;
    }
    bytes.remove_prefix(written);
  }
  if (!::CloseHandle(handle) && error == kSuccess) error = ::GetLastError();
  return error;
}

}  // namespace

Outcome CopyFileReplacing(const Path& from, const Path& to) {
  return ReplaceThroughTemp(to, [&](const wchar_t* temp) {
    // Copied to a new file, Wine gives the copy the source's attributes, as
    // Windows does; copied over an existing one it does not.
    ::DeleteFileW(temp);
    return ::CopyFileW(from.c_str(), temp, TRUE) ? kSuccess : ::GetLastError();
  });
}

Outcome WriteFileReplacing(const Path& to, std::string_view bytes) {
  return ReplaceThroughTemp(to, [&](const wchar_t* temp) { return WriteAll(temp, bytes); });
}

// ---------------------------------------------------------------------------
// The folder copy

namespace {

// Simple progress window, undo information where possible, "yes to all" for
// every question: 0x0150, and no other flag.
constexpr FILEOP_FLAGS kShellCopyFlags = FOF_SIMPLEPROGRESS | FOF_ALLOWUNDO | FOF_NOCONFIRMATION;
static_assert(kShellCopyFlags == 0x0150);

// A shell path list of one path: the path and two NULs, the second being the
// terminator that c_str() adds.
template <typename String>
String PathList(String path) {
  path.push_back(typename String::value_type{});
  return path;
}

// One shell copy, in the ANSI (SHFILEOPSTRUCTA, SHFileOperationA) or the wide
// form: a zeroed structure with only the owner, the operation, the two path
// lists and the flags set.
template <typename Operation, typename String>
void ShellCopy(int(WINAPI* shellFileOperation)(Operation*), const String& from,
               const String& to, HWND owner) {
  const String fromList = PathList(from);
  const String toList = PathList(to);
  Operation operation;
  std::memset(&operation, 0, sizeof operation);
  operation.hwnd = owner;
  operation.wFunc = FO_COPY;
  operation.pFrom = fromList.c_str();
  operation.pTo = toList.c_str();
  operation.fFlags = kShellCopyFlags;
  shellFileOperation(&operation);  // the result is not examined
}

}  // namespace

// The shell reports its failures in its own windows; nothing comes back.
// SHFileOperationA takes the paths in the ANSI code page. A path that code
// page cannot spell would reach the shell with '?' in place of a letter, a
// wildcard that copies whatever matches; such paths go to SHFileOperationW
// with the same operation instead.
std::vector<CopyFailure> ShellCopyFolder(const Path& from, const Path& to, void* ownerWindow) {
  const HWND owner = static_cast<HWND>(ownerWindow);
  const std::optional<std::string> fromAnsi = windows_detail::AnsiOf(from.native());
  const std::optional<std::string> toAnsi = windows_detail::AnsiOf(to.native());
  if (fromAnsi && toAnsi) {
    ShellCopy(&::SHFileOperationA, *fromAnsi, *toAnsi, owner);
  } else {
    ShellCopy(&::SHFileOperationW, from.native(), to.native(), owner);
  }
  return {};
}

}  // namespace platform
