// Holds the Wine desktop of the test prefix open while the Wine tests run.
//
//   WineDesktopHolder READY_FILE
//
// Wine's desktop window lives in an explorer.exe that the first program to
// need a window starts, handing it that program's standard error; the Wine
// server closes the desktop a second after its last other user has gone.
// A test that happens to start it would then keep CTest's output pipe open
// for as long as other window-using tests follow one another: passed, but
// "not over" until its timeout. This program is a user of the desktop from
// the start of the run to its end (wine-run --stop ends it): the explorer is
// started once, by it, with no stream of any test.
//
// READY_FILE, a name relative to the current folder, is created once the
// desktop is up, so that wine-run --start returns only then. Exits 1 when no
// window can be made.
#include <windows.h>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 2) return 2;
  // A message-only window is enough to be a user of the desktop.
  const HWND window =
      ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (window == nullptr) return 1;
  std::FILE* ready = std::fopen(argv[1], "w");
  if (ready == nullptr) return 1;
  std::fclose(ready);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  return 0;
}
