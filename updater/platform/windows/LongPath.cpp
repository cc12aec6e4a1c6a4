#include "LongPath.h"

#include <windows.h>

#include <string>

namespace platform::windows_detail {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring FullPathName(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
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
  if (text.size() >= 4 && IsSeparator(text[0]) && IsSeparator(text[1]) && (text[2] == L'?' || text[2] == L'.') &&
      IsSeparator(text[3])) {
    return path;
  }
  const std::wstring full = FullPathName(text);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return Path(L"\\\\?\\" + full);
  if (full.size() > 2 && full[0] == L'\\' && full[1] == L'\\') return Path(L"\\\\?\\UNC\\" + full.substr(2));
  return path;
}

}  // namespace platform::windows_detail
