// The profile file on Windows: GetPrivateProfileStringA, and the same rules
// (ProfileText.h) for the files it cannot read as the updater needs.
#include <windows.h>

#include <optional>
#include <string>

#include "Handles.h"
#include "LongPath.h"
#include "Platform.h"
#include "ProfileText.h"
#include "Text.h"

namespace platform {

using windows_detail::AnsiOf;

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

using windows_detail::UniqueHandle;

// The file's bytes, read with the system's own calls rather than through
// std::ifstream, which would link the C++ library's file and stream classes
// into Pravex.exe for this one read.
std::optional<std::string> FileContents(const Path& file) {
  UniqueHandle handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) return std::nullopt;
  std::string contents;
  char chunk[64 * 1024];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(handle.get(), chunk, sizeof chunk, &read, nullptr)) return std::nullopt;
    if (read == 0) return contents;
    contents.append(chunk, read);
  }
}

bool StartsWithUtf8ByteOrderMark(const std::optional<std::string>& text) {
  return text && text->starts_with(kUtf8ByteOrderMark);
}

Path FullPath(const Path& path) {
  const std::wstring full = windows_detail::FullPathName(path.native());
  return full.empty() ? path : Path(full);
}

}  // namespace

// GetPrivateProfileStringA looks for a file named without a folder in the
// Windows folder, so it always gets the full path. Two files it cannot read
// as the updater needs are read by the same rules here instead: one whose
// path the ANSI code page cannot spell, and one that starts with a UTF-8
// byte-order mark, which Windows takes as part of the first section's name.
std::string ReadProfileString(const Path& iniFile, std::string_view section, std::string_view key,
                              std::string_view fallback) {
  const Path full = FullPath(iniFile);
  const std::optional<std::string> ansiFile = AnsiOf(full.native());
  const std::optional<std::string> text = FileContents(full);
  if (ansiFile && !StartsWithUtf8ByteOrderMark(text)) {
    return ProfileStringA(*ansiFile, std::string(section), std::string(key), std::string(fallback));
  }
  if (!text) return std::string(fallback);
  return profile::FindValue(*text, section, key, fallback);
}

}  // namespace platform
