// Plays Windows' part in a forced end of the session, as "shut down anyway"
// or a forced restart brings it: finds a visible top-level window whose title
// ends with TITLE (waiting up to a minute), sends it WM_QUERYENDSESSION and prints the
// answer, sends it WM_ENDSESSION with TRUE (the session ends whatever the
// answer was) and prints how long the window took to return, then ends the
// window's process MILLISECONDS later, as Windows ends a program once it has
// had its time. Exit status 0 when all was sent and the process ended, 2 when
// no such window showed, 1 otherwise.
//   pravex_session_end.exe TITLE MILLISECONDS
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "TopWindow.h"

int wmain(int argc, wchar_t* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pravex_session_end.exe TITLE MILLISECONDS\n");
    return 1;
  }
  const HWND window = WaitForTopWindow(argv[1]);
  if (window == nullptr) {
    std::printf("no window titled so\n");
    return 2;
  }
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  const HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
  if (process == nullptr) return 1;

  DWORD_PTR answer = 0;
  const LRESULT queried = ::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CRITICAL,
                                                SMTO_NORMAL, 5000, &answer);
  std::printf("WM_QUERYENDSESSION: %s\n", queried == 0 ? "no answer" : answer ? "yes" : "no");
  const DWORD sent = ::GetTickCount();
  DWORD_PTR ignored = 0;
  const LRESULT ended = ::SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_CRITICAL,
                                              SMTO_NORMAL, 5000, &ignored);
  std::printf("WM_ENDSESSION TRUE: %s after %lu ms\n", ended == 0 ? "no return" : "returned",
              ::GetTickCount() - sent);
  std::fflush(stdout);
  ::Sleep(std::wcstoul(argv[2], nullptr, 10));
  const bool terminated = ::TerminateProcess(process, 1) != 0;
  ::WaitForSingleObject(process, 10000);
  ::CloseHandle(process);
  return queried != 0 && ended != 0 && terminated ? 0 : 1;
}
