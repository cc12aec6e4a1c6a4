// The updater's platform services on Windows, through the wide-character
// Win32 API: paths, existence and the folder listing, rename, folder creation
// and deletion, the profile file and the clock. The file copies live in
// PlatformWindowsCopy.cpp, the shell's folder copy in PlatformWindowsShellCopy.cpp.
#include <windows.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "Platform.h"
#include "ProfileText.h"
#include "Windows1252.h"
#include "LongPath.h"
#include "PathForms.h"
#include "Text.h"

namespace platform {

using windows_detail::AnsiOf;
using windows_detail::Utf8Of;

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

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

// ---------------------------------------------------------------------------
// Paths

namespace {

// Empty: drives are the machine's own. Tests set a folder that stands for
// them, so that they never touch the real C:.
Path& DriveMountRoot() {
  static Path root;
  return root;
}

wchar_t LowerAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c; }

}  // namespace

Path FromWindowsPath(std::string_view windowsPath) {
  std::wstring wide;
  wide.reserve(windowsPath.size());
  for (const char byte : windowsPath) {
    wide += static_cast<wchar_t>(win1252::CodePointOf(static_cast<unsigned char>(byte)));
  }
  if (DriveMountRoot().empty() || wide.size() < 2 || !IsAsciiLetter(wide[0]) || wide[1] != L':') {
    return Path(wide);
  }
  std::wstring rest = wide.substr(2);
  std::wstring mapped = AsFolder(DriveMountRoot()).native() + LowerAscii(wide[0]);
  if (!rest.empty() && !IsSeparator(rest.front())) mapped += L'\\';
  return Path(mapped + rest);
}

void SetDriveMountRootForTesting(const Path& mountRoot) { DriveMountRoot() = mountRoot; }

Path AsFolder(const Path& path) {
  std::wstring text = path.native();
  if (text.empty()) return path;
  while (text.size() > 1 && IsSeparator(text.back())) text.pop_back();
  if (!IsSeparator(text.back())) text += L'\\';
  return Path(text);
}

namespace windows_detail {

namespace {

bool StartsWithCaseBlind(std::wstring_view text, std::wstring_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (LowerAscii(text[i]) != LowerAscii(start[i])) return false;
  }
  return true;
}

bool HasDriveLetter(std::wstring_view text) {
  return text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == L':';
}

}  // namespace

std::wstring WithoutLongPathPrefix(std::wstring_view path) {
  constexpr std::wstring_view kPrefix = L"\\\\?\\";
  constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";
  if (StartsWithCaseBlind(path, kUncPrefix)) {
    return L"\\\\" + std::wstring(path.substr(kUncPrefix.size()));
  }
  if (path.substr(0, kPrefix.size()) == kPrefix && HasDriveLetter(path.substr(kPrefix.size()))) {
    return std::wstring(path.substr(kPrefix.size()));
  }
  return std::wstring(path);
}

namespace {

std::optional<std::wstring> LongPathName(const std::wstring& path) {
  std::wstring buffer(path.size() + 1, L'\0');
  for (;;) {
    const DWORD length =
        ::GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(length);  // the size it needs, with the terminating zero
  }
}

}  // namespace

// The plain form first: Wine expands no short name behind the prefix. The
// prefixed form then reaches a path longer than MAX_PATH on Windows.
Path PlainLongPath(const Path& path) {
  const std::wstring plain = WithoutLongPathPrefix(path.native());
  std::optional<std::wstring> expanded = LongPathName(plain);
  if (!expanded && plain != path.native()) expanded = LongPathName(path.native());
  return Path(expanded ? WithoutLongPathPrefix(*expanded) : plain);
}

}  // namespace windows_detail

namespace {

// A path that names its drive or share: "X:\..." or "\\...".
bool IsFullPath(std::wstring_view text) {
  return (text.size() >= 3 && IsAsciiLetter(text[0]) && text[1] == L':' && IsSeparator(text[2])) ||
         (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]));
}

std::wstring ModuleFileName() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);  // the name was cut short
  }
}

std::wstring ProcessImageName() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = static_cast<DWORD>(buffer.size());
    if (::QueryFullProcessImageNameW(::GetCurrentProcess(), 0, buffer.data(), &length)) {
      buffer.resize(length);
      return buffer;
    }
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() > 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

// Wine 8 gives a program started from a share its module name without the
// start of "\\?\UNC\server\share\...", as the relative "UNC\server\share\...";
// the image name of the process is whole there.
Path OwnExecutablePath() {
  std::wstring own = ModuleFileName();
  if (!IsFullPath(windows_detail::WithoutLongPathPrefix(own))) {
    const std::wstring image = ProcessImageName();
    if (!image.empty()) own = image;
  }
  if (own.empty()) return {};
  return windows_detail::PlainLongPath(Path(own));
}

// Ordinal comparison with Windows' own upper-casing table, as NTFS compares names.
bool IsOwnFileName(const Path& listedName, const Path& ownFileName) {
  const std::wstring& a = listedName.native();
  const std::wstring& b = ownFileName.native();
  if (a.size() > INT_MAX || b.size() > INT_MAX) return false;
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

Path DriveRootOf(const Path& file) {
  const std::wstring text = windows_detail::WithoutLongPathPrefix(file.native());
  if (!DriveMountRoot().empty()) {
    // "<mount root>\x\" followed by at least one more character.
    const std::wstring mount = AsFolder(DriveMountRoot()).native();
    const std::size_t letterAt = mount.size();
    if (text.size() > letterAt + 2 && text.compare(0, mount.size(), mount) == 0 &&
        IsAsciiLetter(text[letterAt]) && IsSeparator(text[letterAt + 1])) {
      return Path(text.substr(0, letterAt + 1) + L"\\");
    }
  }
  if (text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == L':') {
    return Path(text.substr(0, 2) + L"\\");
  }
  // \\server\share\...: the server and the share make the root.
  if (text.size() > 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
    std::size_t serverEnd = 2;
    while (serverEnd < text.size() && !IsSeparator(text[serverEnd])) ++serverEnd;
    std::size_t shareEnd = serverEnd + 1;
    while (shareEnd < text.size() && !IsSeparator(text[shareEnd])) ++shareEnd;
    if (serverEnd > 2 && shareEnd <= text.size() && shareEnd > serverEnd + 1) {
      return Path(L"\\\\" + text.substr(2, serverEnd - 2) + L"\\" +
                  text.substr(serverEnd + 1, shareEnd - serverEnd - 1) + L"\\");
    }
  }
  return Path(L"\\");  // no drive named: the root of the current drive
}

std::string DisplayText(const Path& path) { return Utf8Of(path.native(), true); }

Path PathFromUtf8(std::string_view utf8Text) {
  return Path(windows_detail::WideOfUtf8(utf8Text));
}

// ---------------------------------------------------------------------------
// Files and folders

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

// ---------------------------------------------------------------------------
// The profile file

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string ProfileStringA(const std::string& ansiFile, const std::string& section,
                           const std::string& key, const std::string& fallback) {
  std::string buffer(256, '\0');
  for (;;) {
    const DWORD length =
        ::GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(),
                                   static_cast<DWORD>(buffer.size()), ansiFile.c_str());
    // A value that fills the buffer may have been cut short.
    if (length + 1 < buffer.size()) return buffer.substr(0, length);
    buffer.resize(buffer.size() * 4);
  }
}

bool StartsWithUtf8ByteOrderMark(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  char start[3] = {};
  in.read(start, sizeof start);
  return in.gcount() == 3 && std::string_view(start, 3) == kUtf8ByteOrderMark;
}

Path FullPath(const Path& path) {
  const std::wstring full = windows_detail::FullPathName(path.native());
  return full.empty() ? path : Path(full);
}

std::optional<std::string> FileContents(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// GetPrivateProfileStringA looks for a file named without a folder in the
// Windows folder, so it always gets the full path. Two files it cannot read
// as the updater needs are read by the same rules here instead: one whose
// path the ANSI code page cannot spell, and one that starts with a UTF-8
// byte-order mark, which Windows takes as part of the first section's name.
std::string ReadProfileString(const Path& iniFile, std::string_view section,
                              std::string_view key, std::string_view fallback) {
  const Path full = FullPath(iniFile);
  const std::optional<std::string> ansiFile = AnsiOf(full.native());
  if (ansiFile && !StartsWithUtf8ByteOrderMark(full)) {
    return ProfileStringA(*ansiFile, std::string(section), std::string(key),
                          std::string(fallback));
  }
  const std::optional<std::string> text = FileContents(full);
  if (!text) return std::string(fallback);
  return profile::FindValue(*text, section, key, fallback);
}

// ---------------------------------------------------------------------------
// The clock

TimeOfDay LocalTimeOfDay() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond};
}

std::string LocalTimeSeparator() {
  wchar_t separator[16] = {};
  const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIME, separator,
                                       static_cast<int>(std::size(separator)));
  if (length <= 1) return ":";
  return Utf8Of(std::wstring_view(separator, static_cast<std::size_t>(length - 1)), true);
}

}  // namespace platform
