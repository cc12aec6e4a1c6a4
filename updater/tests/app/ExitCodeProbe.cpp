// Another program that reads a running program's exit code as Windows gives
// it (GetExitCodeProcess). Under Wine the Unix status of a program's process
// is not always that code: Wine closes the process's server socket before the
// Unix side's exit handlers run (those of the graphics libraries a window
// loads among them), and its server kills a process with SIGKILL that has not
// gone a second after that, so that a loaded machine sees status 137 from a
// program that returned 0. The tests read the code from here instead.
//
// It waits up to SECONDS for exactly one running process whose program file
// is named NAME (one that has just been killed may still be listed for a
// moment beside a new one), says "watching" on its output once it holds that
// process, and "exit code N" when the process has ended; its own exit status
// is 0 then, 2 when it found no such process alone.
//   pravex_exit_code_probe.exe NAME SECONDS
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

bool SameName(const wchar_t* a, const wchar_t* b) {
  for (; *a != L'\0' && *b != L'\0'; ++a, ++b) {
    if (std::towlower(*a) != std::towlower(*b)) return false;
  }
  return *a == *b;
}

// The ids of the running processes named `name`, this one excepted.
std::vector<DWORD> ProcessesNamed(const wchar_t* name) {
  std::vector<DWORD> found;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
       more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID != ::GetCurrentProcessId() && SameName(entry.szExeFile, name)) {
      found.push_back(entry.th32ProcessID);
    }
  }
  ::CloseHandle(snapshot);
  return found;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 3) {
    std::fputs("usage: pravex_exit_code_probe NAME SECONDS\n", stderr);
    return 2;
  }
  ::_setmode(::_fileno(stdout), _O_BINARY);  // lines end in LF alone
  const ULONGLONG deadline = ::GetTickCount64() + 1000ULL * std::wcstoul(argv[2], nullptr, 10);
  std::vector<DWORD> found = ProcessesNamed(argv[1]);
  while (found.size() != 1 && ::GetTickCount64() < deadline) {
    ::Sleep(50);
    found = ProcessesNamed(argv[1]);
  }
  if (found.size() != 1) {
    std::fprintf(stderr, "pravex_exit_code_probe: %zu running processes have that name\n",
                 found.size());
    return 2;
  }
  const HANDLE process =
      ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, found.front());
  if (process == nullptr) {
    std::fprintf(stderr, "pravex_exit_code_probe: cannot open the process (error %lu)\n",
                 ::GetLastError());
    return 2;
  }
  std::puts("watching");
  std::fflush(stdout);
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  std::printf("exit code %lu\n", code);
  std::fflush(stdout);
  return 0;
}
