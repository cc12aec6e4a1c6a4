// Another program that watches a window as Windows' ghosting does: finds the
// first visible top-level window whose title ends with TITLE (waiting up to a
// minute for it), then asks IsHungAppWindow about it every quarter of a second for
// SECONDS or until the window goes, and says how often it asked and how often
// the answer was yes. Exit status 0 when it asked and never heard yes, 1 when
// it heard yes, 2 when no such window showed.
//   pravex_hung_probe.exe TITLE SECONDS
// With --control it first shows that the system's rule holds where it runs:
// it makes a window of its own, stops reading that window's messages for 8
// seconds and watches it from another thread the same way, which must hear
// yes (exit status 1); without that a run that never hears yes shows nothing.
//   pravex_hung_probe.exe --control
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "TopWindow.h"

namespace {

int Watch(HWND window, DWORD limit) {
  const DWORD start = ::GetTickCount();
  int asked = 0;
  int hung = 0;
  while (::IsWindow(window) && ::GetTickCount() - start < limit) {
    ++asked;
    if (::IsHungAppWindow(window)) {
      if (hung++ == 0) std::printf("hung %lu ms after it was found\n", ::GetTickCount() - start);
    }
    std::fflush(stdout);
    ::Sleep(250);
  }
  std::printf("asked %d times, hung %d times\n", asked, hung);
  return asked > 0 && hung == 0 ? 0 : 1;
}

void ReadMessagesFor(DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < milliseconds) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    ::Sleep(20);
  }
}

int Control() {
  const HWND window = ::CreateWindowExW(0, L"STATIC", L"pravex hung probe control",
                                        WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                        nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return 2;
  ReadMessagesFor(1000);
  struct Watched {
    HWND window;
    int result;
  } watched{window, 2};
  HANDLE watcher = ::CreateThread(
      nullptr, 0,
      [](LPVOID data) -> DWORD {
        Watched& watched = *static_cast<Watched*>(data);
        watched.result = Watch(watched.window, 10000);
        return 0;
      },
      &watched, 0, nullptr);
  ::Sleep(8000);  // not reading messages
  while (::WaitForSingleObject(watcher, 0) == WAIT_TIMEOUT) ReadMessagesFor(100);
  ::CloseHandle(watcher);
  ::DestroyWindow(window);
  return watched.result;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc == 2 && std::wcscmp(argv[1], L"--control") == 0) return Control();
  if (argc != 3) {
    std::fputs("usage: pravex_hung_probe TITLE SECONDS\n", stderr);
    return 2;
  }
  const HWND window = WaitForTopWindow(argv[1]);
  if (window == nullptr) {
    std::puts("no such window");
    return 2;
  }
  return Watch(window, static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) * 1000);
}
