// The profile file on Windows: GetPrivateProfileStringA, and the same rules
// (ProfileText.h) for the files it cannot read as the updater needs.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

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
std::string ReadProfileString(const Path& iniFile, std::string_view section, std::string_view key,
                              std::string_view fallback) {
  const Path full = FullPath(iniFile);
  const std::optional<std::string> ansiFile = AnsiOf(full.native());
  if (ansiFile && !StartsWithUtf8ByteOrderMark(full)) {
    return ProfileStringA(*ansiFile, std::string(section), std::string(key), std::string(fallback));
  }
  const std::optional<std::string> text = FileContents(full);
  if (!text) return std::string(fallback);
  return profile::FindValue(*text, section, key, fallback);
}

}  // namespace platform
