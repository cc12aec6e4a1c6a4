// File copies on Windows: the safe replacement of one file and the in-place
// write of the log file. The shell's folder copy lives in FolderCopy.cpp.
//
// A file is written to a hidden temporary file in the destination folder
// (TempName.h), flushed to the disk (FlushFileBuffers) and then renamed over
// the destination in one step, so that after a kill an installed file is
// either the old one or the complete new one. After a power cut that holds
// where the file system keeps a journal (NTFS, ReFS) and the rename goes
// through the handle; on FAT and exFAT, which have neither, nothing makes the
// rename by name durable (see RenameByName, and the README).
// The copy gets what CopyFile gives: the contents with the alternate data
// streams, all but the download mark (DownloadMark.h), and the encryption
// (CopyFileExW writes the temporary file), the attributes but the read-only
// one, and the time stamps; and the replaced file's permissions stay, as they
// do when CopyFile writes over an existing file, where this user may change
// permissions.
//
// Scanners, indexers and backup programs open files for a moment, often with
// full sharing. So the temporary file is held from the end of its copy to the
// rename by one handle that shares only reading, the rename goes through that
// handle with POSIX semantics (which replaces a destination that others hold
// open with delete sharing), and refusals that pass are waited out. When the
// replacement fails, the temporary file is marked for deletion through that
// same handle before it is closed, so that a scanner that opens the file when
// it is closed cannot keep it in the installation.
#include <windows.h>

#include <aclapi.h>
#include <shellapi.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform.h"
#include "TempName.h"
#include "DownloadMark.h"
#include "FileCalls.h"
#include "Handles.h"
#include "Holders.h"
#include "LongPath.h"
#include "Text.h"

namespace platform {

using windows_detail::Failed;

namespace {

using windows_detail::FileCalls;
using windows_detail::FileCallsInUse;
using windows_detail::kFileDispositionInfoEx;
using windows_detail::kFileRenameInfoEx;
using windows_detail::LocalMemory;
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
#ifndef FILE_DISPOSITION_FLAG_DELETE
#define FILE_DISPOSITION_FLAG_DELETE 0x00000001
#endif
#ifndef FILE_DISPOSITION_FLAG_POSIX_SEMANTICS
#define FILE_DISPOSITION_FLAG_POSIX_SEMANTICS 0x00000002
#endif
struct DispositionInfoEx {
  DWORD Flags;
};

constexpr DWORD kFullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What the handle on the temporary file may do: write and flush it, set its
// attributes and times, rename it, mark it for deletion. It shares reading
// only. Not WRITE_DAC, the right to change permissions, which a share's
// "Change" permission does not give: CarryPermissions asks for it apart.
constexpr DWORD kTempAccess = GENERIC_WRITE | DELETE | READ_CONTROL;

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
  constexpr DWORD kRefused =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kRefused) != 0;
}

// kSuccess when `path` opens with `access` and full sharing, else the error.
DWORD OpenWithFullSharing(const Path& path, DWORD access) {
  const HANDLE handle = FileCallsInUse().createFile(path.c_str(), access, kFullSharing, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

// Marks the file for deletion through `handle`: with POSIX semantics its name
// goes when this handle is closed, even while others hold the file open with
// delete sharing; where the system or the file system lacks that form (FAT,
// Windows before 10 1607) the file goes when the last handle on it closes.
bool MarkForDeletion(HANDLE handle) {
  const FileCalls& calls = FileCallsInUse();
  DispositionInfoEx posix{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
  if (calls.setFileInformationByHandle(handle, kFileDispositionInfoEx, &posix, sizeof posix))
    return true;
  FILE_DISPOSITION_INFO plain{TRUE};
  return calls.setFileInformationByHandle(handle, FileDispositionInfo, &plain, sizeof plain) !=
         FALSE;
}

// The temporary file of one replacement and the handle that holds it until
// the rename. Removed on every way out that does not rename it: through the
// handle while it is held (nobody can then hold the file without delete
// sharing), by name otherwise.
class TempFile {
 public:
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { Discard(); }

  void Take(Path path) { path_ = std::move(path); }
  void Hold(HANDLE handle) {
    LetGo();
    handle_ = handle;
  }
  const Path& path() const { return path_; }
  HANDLE handle() const { return handle_; }
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void LetGo() {
    if (held()) FileCallsInUse().closeHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
  }
  // The file now bears the destination's name: nothing to remove.
  void Renamed() { path_.clear(); }

  void Discard() {
    if (!path_.empty()) {
      const bool marked = held() && MarkForDeletion(handle_);
      LetGo();
      if (!marked) DeleteEvenIfReadOnly(path_);
    }
    LetGo();
    path_.clear();
  }

 private:
  Path path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Names compared as NTFS compares them: ordinal, with Windows' own
// upper-casing table.
bool SameNameCaseBlind(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// A run that was killed while it copied leaves its temporary file behind.
// Before `to` is written anew, the files beside it that bear this updater's
// temporary name for `to`, in any letter case, go; nothing else is touched.
void RemoveLeftoverTemps(const Path& to) {
  const std::wstring prefix = temp_name::PrefixForFile(to);
  const Path folder = to.parent_path();
  WIN32_FIND_DATAW found;
  const UniqueFind search(::FindFirstFileW((folder / (prefix + L"*")).c_str(), &found));
  if (!search.valid()) return;
  do {
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!isFolder && temp_name::IsTempName(std::wstring_view(found.cFileName),
                                           std::wstring_view(prefix), SameNameCaseBlind)) {
      DeleteEvenIfReadOnly(folder / found.cFileName);
    }
  } while (::FindNextFileW(search.get(), &found));
}

// A new, empty, hidden temporary file beside `to`, created exclusively and
// held from its creation.
DWORD CreateTempBeside(const Path& to, TempFile& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    Path name = temp_name::NewPathBeside(to);
    const HANDLE handle =
        FileCallsInUse().createFile(name.c_str(), kTempAccess, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      temp.Take(std::move(name));
      temp.Hold(handle);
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
    Path name = temp_name::NewPathBeside(to);
    if (FileCallsInUse().copyFileEx(from.c_str(), name.c_str(), nullptr, nullptr, nullptr,
                                    COPY_FILE_FAIL_IF_EXISTS)) {
      temp.Take(std::move(name));
      return ::SetFileAttributesW(temp.path().c_str(), FILE_ATTRIBUTE_HIDDEN) ? kSuccess
                                                                              : ::GetLastError();
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS) {
      DeleteEvenIfReadOnly(name);  // whatever a failed copy left of its own new file
      return error;
    }
  }
  return ERROR_FILE_EXISTS;
}

// The copy without the download mark that the release's file may carry,
// before any rename gives it the installed name; its other streams stay. A
// scanner that has the stream open for a moment is waited out.
DWORD DropDownloadMark(const TempFile& temp, Waits& waits) {
  for (;;) {
    const DWORD error = windows_detail::RemoveDownloadMark(temp.path());
    if (!MayPass(error) || !waits.Next()) return error;
  }
}

// Opens the temporary file with the handle that holds it until the rename.
DWORD HoldTemp(TempFile& temp) {
  const HANDLE handle =
      FileCallsInUse().createFile(temp.path().c_str(), kTempAccess, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError();
  temp.Hold(handle);
  return kSuccess;
}

// Holds the copied temporary file. A scanner that opened it when the copy
// closed it may refuse the sharing for a moment: that is waited out.
DWORD HoldCopiedTemp(TempFile& temp, Waits& waits) {
  for (;;) {
    const DWORD error = HoldTemp(temp);
    if (error != ERROR_SHARING_VIOLATION || !waits.Next()) return error;
  }
}

// Gives the temporary file the permissions of the file it replaces, as a
// copy written over an existing file keeps them; a new file keeps the ones
// it inherited from the folder. Protected permissions stay protected;
// inherited entries are inherited anew from the same folder. Where the old
// permissions cannot be read or set (a share or a file system without them,
// a share whose "Change" permission does not give the right to change
// permissions) the copy goes on with the inherited ones. That right,
// WRITE_DAC, is asked for only here, on a handle of its own: permissions lie
// outside the sharing that the handle holding the file sets.
void CarryPermissions(const Path& replaced, const Path& temp) {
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
      DACL_SECURITY_INFORMATION |
      ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                          : UNPROTECTED_DACL_SECURITY_INFORMATION);
  const UniqueHandle writer(FileCallsInUse().createFile(temp.c_str(), WRITE_DAC | READ_CONTROL,
                                                        kFullSharing, nullptr, OPEN_EXISTING,
                                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!writer.valid()) return;
  ::SetSecurityInfo(writer.get(), SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr);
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

DWORD Flush(HANDLE file) {
  return FileCallsInUse().flushFileBuffers(file) ? kSuccess : ::GetLastError();
}

// Sets times and attributes through the handle; a time left at zero, and
// attributes left at zero, stay as they are.
DWORD SetBasicInfo(HANDLE file, FILE_BASIC_INFO info) {
  return ::SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info) ? kSuccess
                                                                               : ::GetLastError();
}

// The source's times through the handle, the file staying hidden, then the
// flush that puts the contents on the disk before any name points at them.
DWORD SetTimesAndFlush(HANDLE file, const Finish& finish) {
  if (finish.times) {
    FILE_BASIC_INFO info{};
    info.CreationTime = AsLarge(finish.times->ftCreationTime);
    info.LastAccessTime = AsLarge(finish.times->ftLastAccessTime);
    info.LastWriteTime = AsLarge(finish.times->ftLastWriteTime);
    if (const DWORD error = SetBasicInfo(file, info)) return error;
  }
  return Flush(file);
}

// The temporary file's attributes: through the handle while it is held, by
// name otherwise (setting attributes lies outside any sharing).
DWORD SetAttributes(const TempFile& temp, DWORD attributes) {
  if (temp.held()) {
    FILE_BASIC_INFO info{};
    info.FileAttributes = attributes;
    return SetBasicInfo(temp.handle(), info);
  }
  return ::SetFileAttributesW(temp.path().c_str(), attributes) ? kSuccess : ::GetLastError();
}

// One try of the rename. The temporary file gets its final attributes right
// before it, so that the rename gives them to the installed file at once (a
// kill or a power cut then never leaves it hidden, which every later copy
// would refuse), and is hidden again when the rename is refused, for the
// waits and the removal.
template <typename Rename>
DWORD ShownForTheRename(const TempFile& temp, DWORD attributes, Rename rename) {
  if (const DWORD error = SetAttributes(temp, attributes)) return error;
  const DWORD error = rename();
  if (error != kSuccess) SetAttributes(temp, FILE_ATTRIBUTE_HIDDEN);
  return error;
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
  const BOOL renamed = FileCallsInUse().setFileInformationByHandle(
      file, kFileRenameInfoEx, info, static_cast<DWORD>(buffer.size()));
  return renamed ? kSuccess : ::GetLastError();
}

// The rename by name, for the file systems and systems without the rename
// through the handle. MoveFileExW opens the file for deletion itself, which
// the holding handle's sharing forbids: the handle is closed for the call,
// and the file held again when the call is refused, for the waits and for
// its removal. MOVEFILE_WRITE_THROUGH makes MoveFileExW flush a move that it
// makes as a copy and a delete (to another volume); it does not flush a
// rename within one folder, which this is, and nothing else here does: on
// FAT and exFAT that rename reaches the disk when the system writes the
// folder out.
DWORD RenameByName(TempFile& temp, const Path& to) {
  temp.LetGo();
  if (FileCallsInUse().moveFileEx(temp.path().c_str(), to.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return kSuccess;
  }
  const DWORD error = ::GetLastError();
  HoldTemp(temp);
  return error;
}

// Renames the finished temporary file over `to`, through its handle, or by
// name where the system refuses that form. Refusals that pass (MayPass) are
// tried again after each wait; the last failure's reason is kInUseReason with
// the names of the programs that hold `to` when another program has it in
// use, the system's text otherwise. `to` denied by its permissions fails at
// once. After the rename through the handle, the handle is flushed once more,
// for the renamed file's metadata; a failed flush is a failed copy: the file
// is in place, but not known to be on the disk.
Outcome RenameOver(TempFile& temp, const Path& to, DWORD attributes, Waits& waits) {
  bool byHandle = true;
  for (;;) {
    const DWORD error = ShownForTheRename(temp, attributes, [&] {
      return byHandle ? RenameByHandle(temp.handle(), to) : RenameByName(temp, to);
    });
    if (byHandle && RenameFormRefused(error)) {
      byHandle = false;
      continue;
    }
    if (error == kSuccess) {
      temp.Renamed();
      if (!byHandle) return {};
      const DWORD flushError = Flush(temp.handle());
      return flushError == kSuccess ? Outcome{} : Failed(flushError);
    }
    if (!MayPass(error) || (error == ERROR_ACCESS_DENIED && DeniedByPermissions(to)))
      return Failed(error);
    if (!waits.Next()) {
      if (InUseByAnotherProgram(to)) return {false, windows_detail::InUseReasonFor(to)};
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

// The flushed temporary file read back through a handle of its own (the
// holding one shares reading) and compared with the digest it is to have.
Outcome CheckTempContent(const TempFile& temp, const Sha256Digest& expected) {
  const FileDigest read = DigestOfFile(temp.path());
  if (!read.outcome.ok) return read.outcome;
  if (read.digest != expected) return {false, std::string(kDamagedReason)};
  return {};
}

// The steps both replacements share once the temporary file is held: the
// old file's permissions, the times, the flush, the check of the content
// when a digest is given, the rename with the final attributes.
Outcome FinishAndRename(TempFile& temp, const Path& to, const Finish& finish, Waits& waits,
                        const Sha256Digest* expected = nullptr) {
  if (::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES)
    CarryPermissions(to, temp.path());
  if (const DWORD error = SetTimesAndFlush(temp.handle(), finish)) return Failed(error);
  if (expected != nullptr) {
    if (Outcome checked = CheckTempContent(temp, *expected); !checked.ok) return checked;
  }
  return RenameOver(temp, to, finish.attributes, waits);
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
constexpr DWORD kCopiedAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

Finish FinishOfCopy(const WIN32_FILE_ATTRIBUTE_DATA& source) {
  Finish finish;
  finish.attributes = source.dwFileAttributes & kCopiedAttributes;
  if (finish.attributes == 0) finish.attributes = FILE_ATTRIBUTE_NORMAL;
  finish.times = source;
  return finish;
}

}  // namespace

Outcome CopyFileReplacing(const Path& fromPath, const Path& toPath, const InUseWait& waitWhileInUse,
                          const Sha256Digest* expected) {
  const Path from = ForLongNames(fromPath);
  const Path to = ForLongNames(toPath);
  if (CopyFileRefuses(to)) return Failed(ERROR_ACCESS_DENIED);
  RemoveLeftoverTemps(to);
  WIN32_FILE_ATTRIBUTE_DATA source;
  if (!::GetFileAttributesExW(from.c_str(), GetFileExInfoStandard, &source))
    return Failed(::GetLastError());
  Waits waits(waitWhileInUse);
  TempFile temp;
  if (const DWORD error = CopyToTempBeside(from, to, temp)) return Failed(error);
  if (const DWORD error = DropDownloadMark(temp, waits)) return Failed(error);
  if (const DWORD error = HoldCopiedTemp(temp, waits)) return Failed(error);
  return FinishAndRename(temp, to, FinishOfCopy(source), waits, expected);
}

Outcome WriteFileReplacing(const Path& toPath, std::string_view bytes,
                           const InUseWait& waitWhileInUse) {
  const Path to = ForLongNames(toPath);
  if (CopyFileRefuses(to)) return Failed(ERROR_ACCESS_DENIED);
  RemoveLeftoverTemps(to);
  Waits waits(waitWhileInUse);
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
  const UniqueHandle handle(
      ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr));
  if (!handle.valid()) return ::GetLastError();
  if (const DWORD error = WriteAll(handle.get(), bytes)) return error;
  return ::FlushFileBuffers(handle.get()) ? kSuccess : ::GetLastError();
}

}  // namespace

Outcome WriteFileReplacingOrInPlace(const Path& to, std::string_view bytes,
                                    const InUseWait& waitWhileInUse) {
  const Outcome replaced = WriteFileReplacing(to, bytes, waitWhileInUse);
  if (replaced.ok || !IsFile(to) || CopyFileRefuses(to) || TempFileCanBeMadeBeside(to)) {
    return replaced;
  }
  const DWORD error = WriteInPlace(to, bytes);
  return error == kSuccess ? Outcome{} : Failed(error);
}

}  // namespace platform
