// The calls of the safe replacement on Windows whose outcome depends on the
// file system, the system's version and other programs: the rename and the
// deletion mark through the handle (SetFileInformationByHandle), the rename
// by name (MoveFileExW), the opens of the temporary file and of the probes
// (CreateFileW), the copy itself (CopyFileExW), whose length depends on the
// source's drive, the flushes (FlushFileBuffers), the close of the handle
// that holds the temporary file (CloseHandle) and the removal of the copy's
// download mark (DeleteFileW on its Zone.Identifier stream, which only
// Windows' own file systems keep). They are reached through these
// pointers so that a test can have one of them refuse (an older system, a FAT
// drive, a share, a scanner holding a file, a disk that fails), take long (a
// slow share) or act when it happens (a scanner that opens a file as soon as
// it is closed), and so run every path on any machine; the program never
// changes them.
#pragma once

#include <windows.h>

namespace platform::windows_detail {

// FileDispositionInfoEx and FileRenameInfoEx, which MinGW's headers declare
// only for Windows 10 1607 and later targets: 21 and 22, right after
// FileIdExtdDirectoryRestartInfo.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
static_assert(FileIdExtdDirectoryRestartInfo == 20);

struct FileCalls {
  HANDLE(WINAPI* createFile)
  (LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
   DWORD flags, HANDLE templateFile);
  BOOL(WINAPI* setFileInformationByHandle)
  (HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size);
  BOOL(WINAPI* moveFileEx)(LPCWSTR from, LPCWSTR to, DWORD flags);
  BOOL(WINAPI* copyFileEx)
  (LPCWSTR from, LPCWSTR to, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel, DWORD flags);
  BOOL(WINAPI* flushFileBuffers)(HANDLE file);
  BOOL(WINAPI* closeHandle)(HANDLE handle);
  BOOL(WINAPI* deleteFile)(LPCWSTR name);
};

// The calls in use; the real ones unless a test has replaced one.
FileCalls& FileCallsInUse();

}  // namespace platform::windows_detail
