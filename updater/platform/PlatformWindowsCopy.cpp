// File copies on Windows: the safe replacement of one file and the in-place
// write of the log file. The shell's folder copy lives in
// PlatformWindowsShellCopy.cpp.
//
// A file is written to a hidden temporary file in the destination folder
// (TempName.h), flushed to the disk (FlushFileBuffers) and then renamed over
// the destination in one step (MoveFileExW with MOVEFILE_REPLACE_EXISTING and
// MOVEFILE_WRITE_THROUGH), so that an installed file is either the old one or
// the complete new one, after a kill or a power cut alike. The copy gets the
// source's contents, attributes and time stamps, as a plain CopyFile gives
// them.
#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Platform.h"
#include "TempName.h"
#include "WindowsText.h"

namespace platform {

using windows_detail::Failed;

namespace {

constexpr DWORD kSuccess = ERROR_SUCCESS;
// Not a Win32 code: bit 29 marks codes that applications define. Stands for
// "still in use after the last retry" until it becomes kInUseReason.
constexpr DWORD kStillInUse = 0x20000000 | 1;
constexpr int kInUseRetries = 5;
constexpr int kInUseWaitMs = 1000;

Outcome FailedWith(DWORD error) {
  if (error == kStillInUse) return {false, std::string(kInUseReason)};
  return Failed(error);
}

// An existing file that is read-only or hidden is not replaced, as CopyFile
// does not replace it. Windows' own rename refuses a read-only one too; Wine's
// does not, and neither refuses a hidden one, hence the explicit test.
bool CopyFileRefuses(const Path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) != 0;
}

bool OpenFailsForSharing(const Path& path, DWORD access) {
  const HANDLE handle = ::CreateFileW(path.c_str(), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    ::CloseHandle(handle);
    return false;
  }
  return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Whether a rename over `to` failed because another program has it in use,
// rather than because it is read-only, hidden or a folder (which give the
// same "access denied"). Opening it for deletion with full sharing fails only
// when another handle lacks delete sharing; a running program or a loaded DLL
// can still be opened for deletion (it may be renamed), but not for writing.
bool InUseByAnotherProgram(const Path& to) {
  const DWORD attributes = ::GetFileAttributesW(to.c_str());
  constexpr DWORD kNotInUse =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY;
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kNotInUse) != 0) return false;
  return OpenFailsForSharing(to, DELETE) || OpenFailsForSharing(to, FILE_WRITE_DATA);
}

// Renames the finished temporary file over `to`, through to the disk. While
// `to` is in use by another program the rename is tried again after each
// wait, so that the user may close that program; the window stays live
// through `wait`.
DWORD RenameOver(const Path& temp, const Path& to, const InUseWait& wait) {
  for (int retry = 0;; ++retry) {
    if (::MoveFileExW(temp.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return kSuccess;
    }
    const DWORD error = ::GetLastError();
    const bool refused = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (!refused || !InUseByAnotherProgram(to)) return error;
    if (retry == kInUseRetries) return kStillInUse;
    if (wait) {
      wait(kInUseWaitMs);
    } else {
      ::Sleep(kInUseWaitMs);
    }
  }
}

std::wstring TempPrefixFor(const Path& to) {
  return temp_name::PrefixFor(std::wstring_view(to.filename().native()));
}

void DeleteEvenIfReadOnly(const Path& file) {
  ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(file.c_str());
}

// A run that was killed while it copied leaves its temporary file behind.
// Before `to` is written anew, the files beside it that bear this updater's
// temporary name for `to` go; nothing else is touched.
void RemoveLeftoverTemps(const Path& to) {
  const std::wstring prefix = TempPrefixFor(to);
  const Path folder = to.parent_path();
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((folder / (prefix + L"*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!isFolder && temp_name::IsTempName(std::wstring_view(found.cFileName), std::wstring_view(prefix))) {
      DeleteEvenIfReadOnly(folder / found.cFileName);
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// A new, empty, hidden file beside `to`, created exclusively.
DWORD CreateTempBeside(const Path& to, Path& temp) {
  const std::wstring prefix = TempPrefixFor(to);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = to.parent_path() / (prefix + temp_name::RandomSuffix<wchar_t>());
    const HANDLE handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      ::CloseHandle(handle);
      return kSuccess;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return ::GetLastError();
  }
  return ERROR_FILE_EXISTS;
}

// Opens the existing `file` (emptied first with TRUNCATE_EXISTING), has
// `write` fill it, then flushes it to the disk.
template <typename Write>
DWORD WriteAndFlush(const Path& file, DWORD disposition, Write write) {
  const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError();
  DWORD error = write(handle);
  if (error == kSuccess && !::FlushFileBuffers(handle)) error = ::GetLastError();
  if (!::CloseHandle(handle) && error == kSuccess) error = ::GetLastError();
  return error;
}

// Creates the hidden temporary file beside `to`, has `fill` write it and
// flush it (returning a Win32 error code, or kSuccess, and the attributes the
// file is to have in the end), and renames it over `to`. On any failure the
// temporary file is removed and `to` is left as it was.
template <typename Fill>
Outcome ReplaceThroughTemp(const Path& to, Fill fill, const InUseWait& wait = {}) {
  if (CopyFileRefuses(to)) return Failed(ERROR_ACCESS_DENIED);
  RemoveLeftoverTemps(to);
  Path temp;
  if (const DWORD error = CreateTempBeside(to, temp)) return Failed(error);
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  DWORD error = fill(temp, attributes);
  // Hidden until now, so that a killed run leaves nothing visible; its own
  // attributes come just before the rename.
  if (error == kSuccess && !::SetFileAttributesW(temp.c_str(), attributes)) error = ::GetLastError();
  if (error == kSuccess) error = RenameOver(temp, to, wait);
  if (error != kSuccess) {
    // The copy may have made it read-only, which DeleteFileW refuses.
    DeleteEvenIfReadOnly(temp);
    return FailedWith(error);
  }
  return {};
}

DWORD WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return ::GetLastError();
    bytes.remove_prefix(written);
  }
  return kSuccess;
}

// The attributes that a copy carries over, as CopyFile does.
constexpr DWORD kCopiedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                    FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Copies the contents and the time stamps of `from` into the open file `out`
// and tells the attributes that the copy is to have, as CopyFile would give
// them. Not CopyFile itself: it creates its destination visible, with the
// source's attributes, and a kill during a long copy would leave that file.
DWORD CopyInto(const Path& from, HANDLE out, DWORD& attributes) {
  const HANDLE in = ::CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in == INVALID_HANDLE_VALUE) return ::GetLastError();
  BY_HANDLE_FILE_INFORMATION info;
  DWORD error = ::GetFileInformationByHandle(in, &info) ? kSuccess : ::GetLastError();
  std::vector<char> buffer(std::size_t{1} << 20);
  while (error == kSuccess) {
    DWORD got = 0;
    if (!::ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      error = ::GetLastError();
    } else if (got == 0) {
      break;
    } else {
      error = WriteAll(out, std::string_view(buffer.data(), got));
    }
  }
  if (error == kSuccess &&
      !::SetFileTime(out, &info.ftCreationTime, &info.ftLastAccessTime, &info.ftLastWriteTime)) {
    error = ::GetLastError();
  }
  ::CloseHandle(in);
  if (error == kSuccess) {
    attributes = info.dwFileAttributes & kCopiedAttributes;
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  }
  return error;
}

}  // namespace

Outcome CopyFileReplacing(const Path& from, const Path& to, const InUseWait& waitWhileInUse) {
  return ReplaceThroughTemp(
      to,
      [&](const Path& temp, DWORD& attributes) {
        return WriteAndFlush(temp, OPEN_EXISTING, [&](HANDLE handle) { return CopyInto(from, handle, attributes); });
      },
      waitWhileInUse);
}

Outcome WriteFileReplacing(const Path& to, std::string_view bytes) {
  return ReplaceThroughTemp(to, [&](const Path& temp, DWORD&) {
    return WriteAndFlush(temp, OPEN_EXISTING, [&](HANDLE handle) { return WriteAll(handle, bytes); });
  });
}

namespace {

bool TempFileCanBeMadeBeside(const Path& to) {
  Path temp;
  if (CreateTempBeside(to, temp) != kSuccess) return false;
  ::DeleteFileW(temp.c_str());
  return true;
}

}  // namespace

Outcome WriteFileReplacingOrInPlace(const Path& to, std::string_view bytes) {
  const Outcome replaced = WriteFileReplacing(to, bytes);
  if (replaced.ok || !IsFile(to) || CopyFileRefuses(to) || TempFileCanBeMadeBeside(to)) {
    return replaced;
  }
  const DWORD error = WriteAndFlush(to, TRUNCATE_EXISTING, [&](HANDLE handle) { return WriteAll(handle, bytes); });
  return error == kSuccess ? Outcome{} : Failed(error);
}

}  // namespace platform
