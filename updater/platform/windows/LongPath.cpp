#include "LongPath.h"

#include <windows.h>

#include <optional>
#include <string>

#include "PathText.h"

namespace platform::windows_detail {

using path_text::IsSeparator;

std::wstring FullPathName(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return {};
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);  // the size it needs, the terminator included
  }
}

Path ExtendedLengthPath(const Path& path) {
  const std::wstring& text = path.native();
  if (text.size() >= 4 && IsSeparator(text[0]) && IsSeparator(text[1]) &&
      (text[2] == L'?' || text[2] == L'.') && IsSeparator(text[3])) {
    return path;
  }
  const std::wstring full = FullPathName(text);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return Path(L"\\\\?\\" + full);
  if (full.size() > 2 && full[0] == L'\\' && full[1] == L'\\')
    return Path(L"\\\\?\\UNC\\" + full.substr(2));
  return path;
}

namespace {

bool StartsWithCaseBlind(std::wstring_view text, std::wstring_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (path_text::LowerAscii(text[i]) != path_text::LowerAscii(start[i])) return false;
  }
  return true;
}

}  // namespace

std::wstring WithoutLongPathPrefix(std::wstring_view path) {
  constexpr std::wstring_view kPrefix = L"\\\\?\\";
  constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";
  if (StartsWithCaseBlind(path, kUncPrefix)) {
    return L"\\\\" + std::wstring(path.substr(kUncPrefix.size()));
  }
  if (path.substr(0, kPrefix.size()) == kPrefix &&
      path_text::StartsWithDriveLetter(path.substr(kPrefix.size()))) {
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

}  // namespace platform::windows_detail
