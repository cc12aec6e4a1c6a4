// File copies on Windows: the safe replacement of one file and the in-place
// write of the log file. The shell's folder copy lives in FolderCopy.cpp.
//
// A file is written to a temporary file in the destination folder
// (TempName.h), flushed to the disk (FlushFileBuffers) and then renamed over
// the destination in one step, so that an installed file is either the old
// one or the complete new one, after a kill or a power cut alike. The copy
// gets what CopyFile gives: the contents with the alternate data streams and
// the encryption (CopyFileExW writes the temporary file), the attributes and
// the time stamps; and the replaced file's permissions stay, as they do when
// CopyFile writes over an existing file.
//
// Scanners, indexers and backup programs open files for a moment, often with
// full sharing. So the temporary file is held from the end of its copy to the
// rename by one handle that shares only reading, the rename goes through that
// handle with POSIX semantics (which replaces a destination that others hold
// open with delete sharing), and refusals that pass are waited out.
#include <windows.h>

#include <aclapi.h>
#include <shellapi.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Platform.h"
#include "TempName.h"
#include "FileCalls.h"
#include "Handles.h"
#include "LongPath.h"
#include "Text.h"

namespace platform {

using windows_detail::Failed;

namespace {

using windows_detail::LocalMemory;
using windows_detail::FileCallsInUse;
using windows_detail::UniqueFind;
using windows_detail::UniqueHandle;

constexpr DWORD kSuccess = ERROR_SUCCESS;
constexpr int kInUseRetries = 5;
constexpr int kInUseWaitMs = 1000;

#ifndef FILE_RENAME_FLAG_REPLACE_IF_EXISTS
#define FILE_RENAME_FLAG_REPLACE_IF_EXISTS 0x00000001
#endif
#ifndef FILE_RENAME_FLAG_POSIX_SEMANTICS
#define FILE_RENAME_FLAG_POSIX_SEMANTICS 0x00000002
#endif
// FileRenameInfoEx, which MinGW's headers declare only for Windows 10 1607
// and later targets: 22, two after FileIdExtdDirectoryRestartInfo.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
static_assert(FileIdExtdDirectoryRestartInfo == 20);

// What the handle on the temporary file may do: write and flush it, set its
// attributes and times, give it the old file's permissions, rename it. It
// shares reading only.
constexpr DWORD kTempAccess = GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC;

// The five waits of one second that one replacement may spend on refusals
// that pass: another program's handle on the destination, a scanner on the
// temporary file. Without a wait of the caller's the thread sleeps.
class Waits {
 public:
  explicit Waits(const InUseWait& wait) : wait_(wait) {}
  // Waits once more; false when every wait has been spent.
  bool Next() {
    if (spent_ == kInUseRetries) return false;
    ++spent_;
    if (wait_) {
      wait_(kInUseWaitMs);
    } else {
      ::Sleep(kInUseWaitMs);
    }
    return true;
  }

 private:
  const InUseWait& wait_;
  int spent_ = 0;
};

// An existing file that is read-only or hidden, or a folder, is not
// replaced, as CopyFile does not replace it. Windows' own rename refuses a
// read-only one too; Wine's does not, and neither refuses a hidden one, hence
// the explicit test.
bool CopyFileRefuses(const Path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  constexpr DWORD kRefused = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kRefused) != 0;
}

// kSuccess when `path` opens with `access` and full sharing, else the error.
DWORD OpenWithFullSharing(const Path& path, DWORD access) {
  const HANDLE handle =
      FileCallsInUse().createFile(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : kSuccess;
  UniqueHandle closer(handle);
  return error;
}

// Whether another program has `to` in use: opening it for deletion with full
// sharing fails only while another handle lacks delete sharing; a running
// program or a loaded DLL can still be opened for deletion (it may be
// renamed), but not for writing.
bool InUseByAnotherProgram(const Path& to) {
  return OpenWithFullSharing(to, DELETE) == ERROR_SHARING_VIOLATION ||
         OpenWithFullSharing(to, FILE_WRITE_DATA) == ERROR_SHARING_VIOLATION;
}

// Access denied on `to` itself: its permissions do not let this user delete
// it, which no wait changes.
bool DeniedByPermissions(const Path& to) {
  return OpenWithFullSharing(to, DELETE) == ERROR_ACCESS_DENIED;
}

// The refusals that another program's handle causes and that end when it lets
// go: a handle without delete sharing, any handle at all for the rename by
// name, a running program or a mapped DLL.
bool MayPass(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_USER_MAPPED_FILE;
}

// The answers of a file system or a system that lacks the rename with POSIX
// semantics (FAT, exFAT, some network shares, Windows before 10 1709).
bool RenameFormRefused(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_INVALID_FUNCTION;
}

void DeleteEvenIfReadOnly(const Path& file) {
  ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(file.c_str());
}

// The temporary file of one replacement and the handle that holds it until
// the rename. Removed on every way out that does not rename it.
class TempFile {
 public:
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { Discard(); }

  void Take(Path path) { path_ = std::move(path); }
  void Hold(UniqueHandle handle) { handle_ = std::move(handle); }
  const Path& path() const { return path_; }
  HANDLE handle() const { return handle_.get(); }
  DWORD CloseHandle() { return handle_.Close(); }
  // The file now bears the destination's name: nothing to remove.
  void Renamed() { path_.clear(); }

  void Discard() {
    handle_.Close();
    if (!path_.empty()) DeleteEvenIfReadOnly(path_);
    path_.clear();
  }

 private:
  Path path_;
  UniqueHandle handle_;
};

std::wstring TempPrefixFor(const Path& to) {
  return temp_name::PrefixFor(std::wstring_view(to.filename().native()));
}

Path NewTempNameBeside(const Path& to) {
  return to.parent_path() / (TempPrefixFor(to) + temp_name::RandomSuffix<wchar_t>());
}

// A run that was killed while it copied leaves its temporary file behind.
// Before `to` is written anew, the files beside it that bear this updater's
// temporary name for `to` go; nothing else is touched.
void RemoveLeftoverTemps(const Path& to) {
  const std::wstring prefix = TempPrefixFor(to);
  const Path folder = to.parent_path();
  WIN32_FIND_DATAW found;
  const UniqueFind search(::FindFirstFileW((folder / (prefix + L"*")).c_str(), &found));
  if (!search.valid()) return;
  do {
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!isFolder && temp_name::IsTempName(std::wstring_view(found.cFileName), std::wstring_view(prefix))) {
      DeleteEvenIfReadOnly(folder / found.cFileName);
    }
  } while (::FindNextFileW(search.get(), &found));
}

// A new, empty, hidden temporary file beside `to`, created exclusively and
// held from its creation.
DWORD CreateTempBeside(const Path& to, TempFile& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    Path name = NewTempNameBeside(to);
    UniqueHandle handle(::CreateFileW(name.c_str(), kTempAccess, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (handle.valid()) {
      temp.Take(std::move(name));
      temp.Hold(std::move(handle));
      return kSuccess;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return ::GetLastError();
  }
  return ERROR_FILE_EXISTS;
}

// `from` copied by CopyFileExW to a new temporary file beside `to`, with its
// streams and its encryption, as CopyFile copies. The copy is made visible,
// with the source's attributes; it is hidden right after, and a killed run's
// leftover is removed by the next one (RemoveLeftoverTemps).
DWORD CopyToTempBeside(const Path& from, const Path& to, TempFile& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    Path name = NewTempNameBeside(to);
    if (::CopyFileExW(from.c_str(), name.c_str(), nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS)) {
      temp.Take(std::move(name));
      return ::SetFileAttributesW(temp.path().c_str(), FILE_ATTRIBUTE_HIDDEN) ? kSuccess : ::GetLastError();
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS) {
      DeleteEvenIfReadOnly(name);  // whatever a failed copy left of its own new file
      return error;
    }
  }
  return ERROR_FILE_EXISTS;
}

// Opens the copied temporary file with the handle that holds it until the
// rename. A scanner that opened it when the copy closed it may refuse the
// sharing for a moment: that is waited out.
DWORD HoldCopiedTemp(TempFile& temp, Waits& waits) {
  for (;;) {
    UniqueHandle handle(FileCallsInUse().createFile(temp.path().c_str(), kTempAccess, FILE_SHARE_READ, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.valid()) {
      temp.Hold(std::move(handle));
      return kSuccess;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION || !waits.Next()) return error;
  }
}

// Gives the temporary file the permissions of the file it replaces, as a
// copy written over an existing file keeps them; a new file keeps the ones
// it inherited from the folder. Protected permissions stay protected;
// inherited entries are inherited anew from the same folder. Where the old
// permissions cannot be read or set (a share or a file system without them)
// the copy goes on with the inherited ones, as before.
void CarryPermissions(const Path& replaced, HANDLE temp) {
  PACL dacl = nullptr;
  LocalMemory<void> descriptor;
  if (::GetNamedSecurityInfoW(replaced.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, descriptor.out()) != ERROR_SUCCESS) {
    return;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (!::GetSecurityDescriptorControl(descriptor.get(), &control, &revision)) return;
  const SECURITY_INFORMATION which =
      DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
  ::SetSecurityInfo(temp, SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr);
}

LARGE_INTEGER AsLarge(const FILETIME& time) {
  LARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = static_cast<LONG>(time.dwHighDateTime);
  return value;
}

// What the finished file is to have: its attributes and, for a copy, the
// source's time stamps.
struct Finish {
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  std::optional<WIN32_FILE_ATTRIBUTE_DATA> times;
};

// Sets the attributes and the times through the handle (times left at zero
// stay as they are), then flushes the file to the disk.
DWORD FinishAndFlush(HANDLE file, const Finish& finish) {
  FILE_BASIC_INFO info{};
  if (finish.times) {
    info.CreationTime = AsLarge(finish.times->ftCreationTime);
    info.LastAccessTime = AsLarge(finish.times->ftLastAccessTime);
    info.LastWriteTime = AsLarge(finish.times->ftLastWriteTime);
  }
  info.FileAttributes = finish.attributes;
  if (!::SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info)) return ::GetLastError();
  return ::FlushFileBuffers(file) ? kSuccess : ::GetLastError();
}

// The rename through the handle with POSIX semantics: it replaces `to` even
// while others hold it open with delete sharing, as rename does on Linux.
// FILE_RENAME_FLAG_IGNORE_READONLY_ATTRIBUTE stays off: a read-only
// destination stays refused.
DWORD RenameByHandle(HANDLE file, const Path& to) {
  const std::wstring& name = to.native();
  const std::size_t nameBytes = name.size() * sizeof(wchar_t);
  std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, name.data(), nameBytes);
  const BOOL renamed = FileCallsInUse().setFileInformationByHandle(file, kFileRenameInfoEx, info,
                                                                 static_cast<DWORD>(buffer.size()));
  return renamed ? kSuccess : ::GetLastError();
}

DWORD RenameByName(const Path& temp, const Path& to) {
  const BOOL moved =
      FileCallsInUse().moveFileEx(temp.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  return moved ? kSuccess : ::GetLastError();
}

// Renames the finished temporary file over `to`, through its handle, or by
// name with write-through where the system refuses that form. Refusals that
// pass (MayPass) are tried again after each wait; the last failure's reason
// is kInUseReason when another program has `to` in use, the system's text
// otherwise. `to` denied by its permissions fails at once.
Outcome RenameOver(TempFile& temp, const Path& to, Waits& waits) {
  bool byHandle = true;
  for (;;) {
    DWORD error = byHandle ? RenameByHandle(temp.handle(), to) : RenameByName(temp.path(), to);
    if (byHandle && RenameFormRefused(error)) {
      // MoveFileExW opens the file for deletion itself, which the handle's
      // sharing forbids.
      byHandle = false;
      temp.CloseHandle();
      continue;
    }
    if (error == kSuccess) {
      // The rename through the handle reaches the disk with the handle's flush.
      if (byHandle) ::FlushFileBuffers(temp.handle());
      temp.Renamed();
      return {};
    }
    if (!MayPass(error) || (error == ERROR_ACCESS_DENIED && DeniedByPermissions(to))) return Failed(error);
    if (!waits.Next()) {
      if (InUseByAnotherProgram(to)) return {false, std::string(kInUseReason)};
      return Failed(error);
    }
  }
}

// The long form of a destination whose temporary name might pass MAX_PATH.
Path ForLongNames(const Path& path) {
  constexpr std::size_t kTempNameGrowth = 1 + temp_name::kMarker.size() + temp_name::kRandomChars;
  if (path.native().size() + kTempNameGrowth < MAX_PATH) return path;
  return windows_detail::ExtendedLengthPath(path);
}

// The steps both replacements share once the temporary file is held: the
// old file's permissions, the attributes and times, the flush, the rename.
Outcome FinishAndRename(TempFile& temp, const Path& to, const Finish& finish, Waits& waits) {
  if (::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) CarryPermissions(to, temp.handle());
  if (const DWORD error = FinishAndFlush(temp.handle(), finish)) return Failed(error);
  return RenameOver(temp, to, waits);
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

// The attributes that a copy carries over, as CopyFile does, but the
// read-only one: a release file that carries it (burned on a CD, protected on
// the server) would be installed read-only, and every later update of it
// refused.
constexpr DWORD kCopiedAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

Finish FinishOfCopy(const WIN32_FILE_ATTRIBUTE_DATA& source) {
  Finish finish;
  finish.attributes = source.dwFileAttributes & kCopiedAttributes;
  if (finish.attributes == 0) finish.attributes = FILE_ATTRIBUTE_NORMAL;
  finish.times = source;
  return finish;
}

}  // namespace

Outcome CopyFileReplacing(const Path& fromPath, const Path& toPath, const InUseWait& waitWhileInUse) {
  const Path from = ForLongNames(fromPath);
  const Path to = ForLongNames(toPath);
  if (CopyFileRefuses(to)) return Failed(ERROR_ACCESS_DENIED);
  RemoveLeftoverTemps(to);
  WIN32_FILE_ATTRIBUTE_DATA source;
  if (!::GetFileAttributesExW(from.c_str(), GetFileExInfoStandard, &source)) return Failed(::GetLastError());
  Waits waits(waitWhileInUse);
  TempFile temp;
  if (const DWORD error = CopyToTempBeside(from, to, temp)) return Failed(error);
  if (const DWORD error = HoldCopiedTemp(temp, waits)) return Failed(error);
  return FinishAndRename(temp, to, FinishOfCopy(source), waits);
}

Outcome WriteFileReplacing(const Path& toPath, std::string_view bytes) {
  const Path to = ForLongNames(toPath);
  if (CopyFileRefuses(to)) return Failed(ERROR_ACCESS_DENIED);
  RemoveLeftoverTemps(to);
  const InUseWait sleep;
  Waits waits(sleep);
  TempFile temp;
  if (const DWORD error = CreateTempBeside(to, temp)) return Failed(error);
  if (const DWORD error = WriteAll(temp.handle(), bytes)) return Failed(error);
  return FinishAndRename(temp, to, Finish{}, waits);
}

namespace {

bool TempFileCanBeMadeBeside(const Path& to) {
  TempFile temp;
  return CreateTempBeside(ForLongNames(to), temp) == kSuccess;
}

// Writes `bytes` over the contents of the existing `file` and flushes it.
DWORD WriteInPlace(const Path& file, std::string_view bytes) {
  const UniqueHandle handle(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr));
  if (!handle.valid()) return ::GetLastError();
  if (const DWORD error = WriteAll(handle.get(), bytes)) return error;
  return ::FlushFileBuffers(handle.get()) ? kSuccess : ::GetLastError();
}

}  // namespace

Outcome WriteFileReplacingOrInPlace(const Path& to, std::string_view bytes) {
  const Outcome replaced = WriteFileReplacing(to, bytes);
  if (replaced.ok || !IsFile(to) || CopyFileRefuses(to) || TempFileCanBeMadeBeside(to)) {
    return replaced;
  }
  const DWORD error = WriteInPlace(to, bytes);
  return error == kSuccess ? Outcome{} : Failed(error);
}

}  // namespace platform
