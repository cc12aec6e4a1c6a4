// Another program that watches which window is in the foreground: it makes
// a window of its own, takes the foreground with it, and then, ten times a
// second while it runs, writes the title of the foreground window (UTF-8, a
// line each) whenever that window changes: first its own, "Sonda", then
// whichever window another program brings to the front. It ends when it is
// killed.
//   pravex_foreground_probe.exe
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr wchar_t kTitle[] = L"Sonda";

std::string TitleOf(HWND window) {
  wchar_t title[256] = L"";
  if (window != nullptr) ::GetWindowTextW(window, title, 256);
  char utf8[1024] = "";
  ::WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof utf8, nullptr, nullptr);
  return utf8;
}

}  // namespace

int wmain() {
  ::_setmode(::_fileno(stdout), _O_BINARY);  // lines end in LF alone
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ::DefWindowProcW;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"PravexForegroundProbe";
  ::RegisterClassW(&windowClass);
  HWND own =
      ::CreateWindowExW(0, windowClass.lpszClassName, kTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                        0, 200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (own == nullptr) return 2;
  ::SetForegroundWindow(own);
  ::SetTimer(own, 1, 100, nullptr);
  std::string last = "\n";  // no title is a newline
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER) {
      const std::string title = TitleOf(::GetForegroundWindow());
      if (title != last) {
        std::printf("%s\n", title.c_str());
        std::fflush(stdout);
        last = title;
      }
    }
    ::DispatchMessageW(&message);
  }
  return 0;
}
