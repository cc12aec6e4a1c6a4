// Paths and drives on Windows, through the wide-character Win32 API: the
// program's own path and name, the root of a drive or share, the texts for
// people. The folder form and the drive mapping of the tests are
// common/Paths.cpp.
#include <windows.h>

#include <climits>
#include <optional>
#include <string>

#include "LongPath.h"
#include "PathText.h"
#include "Paths.h"
#include "Platform.h"
#include "Text.h"
#include "Windows1252.h"

namespace platform {

using path_text::IsAsciiLetter;
using path_text::IsSeparator;
using windows_detail::Utf8Of;

// Empty: drives are the machine's own.
Path drives::DefaultMountRoot() { return {}; }

// UTF-16: every byte of Windows-1252 stands for one character of the BMP.
std::wstring drives::NativeText(std::string_view windows1252) {
  std::wstring wide;
  wide.reserve(windows1252.size());
  for (const char byte : windows1252) {
    wide += static_cast<wchar_t>(win1252::CodePointOf(static_cast<unsigned char>(byte)));
  }
  return wide;
}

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
bool SameName(const Path& a, const Path& b) {
  const std::wstring& x = a.native();
  const std::wstring& y = b.native();
  if (x.size() > INT_MAX || y.size() > INT_MAX) return false;
  return ::CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(),
                                static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}

bool IsOwnFileName(const Path& listedName, const Path& ownFileName) {
  return SameName(listedName, ownFileName);
}

Path DriveRootOf(const Path& file) {
  const std::wstring text = windows_detail::WithoutLongPathPrefix(file.native());
  if (const auto driveFolder =
          drives::DriveFolderOf(text, AsFolder(drives::MountRoot()).native())) {
    return *driveFolder;
  }
  if (path_text::StartsWithDriveLetter(text)) {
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

Path PathFromUtf8(std::string_view utf8Text) { return Path(windows_detail::WideOfUtf8(utf8Text)); }

}  // namespace platform
