// For the tests' own Windows programs: the visible top-level window whose
// title ends with a given text, as another program on the desktop finds it.
#pragma once

#include <windows.h>

#include <cwchar>

namespace top_window_detail {

struct Search {
  const wchar_t* titleEnd;
  HWND found;
};

inline BOOL CALLBACK MatchTitle(HWND window, LPARAM data) {
  Search& search = *reinterpret_cast<Search*>(data);
  wchar_t title[256];
  if (!::IsWindowVisible(window) || ::GetWindowTextW(window, title, 256) == 0) return TRUE;
  const std::size_t length = std::wcslen(title);
  const std::size_t wanted = std::wcslen(search.titleEnd);
  if (length < wanted || std::wcscmp(title + length - wanted, search.titleEnd) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace top_window_detail

// Waits up to a minute for the window; nullptr when none showed.
inline HWND WaitForTopWindow(const wchar_t* titleEnd) {
  for (int tries = 0; tries < 240; ++tries) {
    top_window_detail::Search search{titleEnd, nullptr};
    ::EnumWindows(&top_window_detail::MatchTitle, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    ::Sleep(250);
  }
  return nullptr;
}
