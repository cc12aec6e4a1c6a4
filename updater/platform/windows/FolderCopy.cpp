// The folder copy on Windows: the shell's own copy (SHFileOperation, FO_COPY)
// of the release's folder into the installation.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Platform.h"
#include "DownloadMark.h"
#include "Handles.h"
#include "ShellCalls.h"
#include "Text.h"

namespace platform {

namespace {

// Simple progress window, undo information where possible, "yes to all" for
// every question: 0x0150, and no other flag.
constexpr FILEOP_FLAGS kShellCopyFlags = FOF_SIMPLEPROGRESS | FOF_ALLOWUNDO | FOF_NOCONFIRMATION;
static_assert(kShellCopyFlags == 0x0150);

// The shell's own code for a cancelled copy (DE_OPCANCELLED; no public header
// defines it), and the Win32 code for the same, which the shell may return
// too (Wine's shell does).
constexpr int kShellCancelled = 0x75;
constexpr int kCancelled = ERROR_CANCELLED;

// A shell path list of one path: the path and two NULs, the second being the
// terminator that c_str() adds.
template <typename String>
String PathList(String path) {
  path.push_back(typename String::value_type{});
  return path;
}

// The code as Windows documents the shell's codes: 0x75, 0x10074.
std::string HexCode(int result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(result));
  return text;
}

// The text of a failed shell copy. Many of the shell's own codes are older
// than the Win32 ones and overlap them with other meanings (FormatMessage
// would give an unrelated text), so the code itself is the reason.
std::string ShellFailureReason(int result, bool aborted) {
  if (result == 0 && aborted) return "a cópia de pastas do Windows foi interrompida";
  if (result == kShellCancelled || result == kCancelled) {
    return "a cópia de pastas do Windows foi cancelada (código " + HexCode(result) + ")";
  }
  return "a cópia de pastas do Windows terminou com o código " + HexCode(result);
}

// One shell copy, in the ANSI (SHFILEOPSTRUCTA, SHFileOperationA) or the wide
// form: a zeroed structure with only the owner, the operation, the two path
// lists and the flags set. Returns the failure it reports, if any.
template <typename Operation, typename String>
std::optional<std::string> ShellCopy(int(WINAPI* shellFileOperation)(Operation*),
                                     const String& from, const String& to, HWND owner) {
  const String fromList = PathList(from);
  const String toList = PathList(to);
  Operation operation;
  std::memset(&operation, 0, sizeof operation);
  operation.hwnd = owner;
  operation.wFunc = FO_COPY;
  operation.pFrom = fromList.c_str();
  operation.pTo = toList.c_str();
  operation.fFlags = kShellCopyFlags;
  const int result = shellFileOperation(&operation);
  const bool aborted = operation.fAnyOperationsAborted != FALSE;
  if (result == 0 && !aborted) return std::nullopt;
  return ShellFailureReason(result, aborted);
}

// What the release folder holds besides "." and "..", as far as it can be
// read.
struct Contents {
  enum Kind { kMissing, kUnreadable, kEmpty, kSome } kind;
  DWORD error = ERROR_SUCCESS;  // the listing's failure, for kUnreadable
};

// Only the system's "not found" answers mean that there is no such folder; a
// folder that exists but cannot be listed (its permissions, a share that
// dropped) answers otherwise. A file of that name is no folder to copy
// either. A search that finds nothing at all is an empty folder where one
// exists, as ListFolder takes it.
Contents ContentsOf(const Path& folder) {
  WIN32_FIND_DATAW found;
  const windows_detail::UniqueFind search(::FindFirstFileW((folder / L"*").c_str(), &found));
  if (!search.valid()) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND && IsFolder(folder)) return {Contents::kEmpty};
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || IsFile(folder)) {
      return {Contents::kMissing};
    }
    return {Contents::kUnreadable, error};
  }
  bool any = false;
  do {
    const std::wstring_view name = found.cFileName;
    any = name != L"." && name != L"..";
  } while (!any && ::FindNextFileW(search.get(), &found));
  return {any ? Contents::kSome : Contents::kEmpty};
}

// Makes `to` a folder unless it is one. The copy of an empty folder is just
// that; the shell is not asked, since `from`\* would match nothing, which it
// may answer with its error box. Before a shell copy it matters too: given a
// wildcard that matches one file and a `to` that is missing, the shell copies
// that file to the name `to` instead of into a new folder.
std::vector<CopyFailure> MakeFolder(const Path& to) {
  if (IsFolder(to) || ::CreateDirectoryW(to.c_str(), nullptr)) return {};
  return {{Path(), windows_detail::ReasonOf(::GetLastError())}};
}

}  // namespace

// The source list names the folder's contents, `from`\*: with the folder
// itself, a copy to an existing folder would land inside it (`to`\dlls), and
// the installed files would never be replaced again. With the contents it
// merges into `to`, which is made first when it is missing.
//
// SHFileOperationA takes the paths in the ANSI code page. A path that code
// page cannot spell would reach the shell with '?' in place of a letter, a
// wildcard that copies whatever matches; such paths go to SHFileOperationW
// with the same operation instead.
//
// A `from` that is missing is not handed to the shell: it would copy
// nothing, and without FOF_NOERRORUI it answers a source that does not exist
// with its own error box, which stops the run until someone answers it. One
// that cannot be listed is not handed to it either: the shell's failure would
// say less than the listing's.
std::vector<CopyFailure> ShellCopyFolder(const Path& from, const Path& to, void* ownerWindow) {
  const Contents release = ContentsOf(from);
  if (release.kind == Contents::kMissing) return {};
  if (release.kind == Contents::kUnreadable) {
    return {{Path(), windows_detail::ReasonOf(release.error), true}};
  }
  std::vector<CopyFailure> made = MakeFolder(to);
  if (release.kind == Contents::kEmpty || !made.empty()) return made;
  const HWND owner = static_cast<HWND>(ownerWindow);
  const std::wstring contents = (from / L"*").native();
  const std::optional<std::string> fromAnsi = windows_detail::AnsiOf(contents);
  const std::optional<std::string> toAnsi = windows_detail::AnsiOf(to.native());
  const windows_detail::ShellCalls& shell = windows_detail::ShellCallsInUse();
  const std::optional<std::string> failure =
      fromAnsi && toAnsi ? ShellCopy(shell.fileOperationA, *fromAnsi, *toAnsi, owner)
                         : ShellCopy(shell.fileOperationW, contents, to.native(), owner);
  // The shell copies every stream, the release's download mark included.
  windows_detail::RemoveDownloadMarksBelow(from, to);
  if (!failure) return {};
  return {{Path(), *failure}};
}

}  // namespace platform
