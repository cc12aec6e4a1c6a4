// Another program that has a file in use: opens FILE for reading without
// delete or write sharing, as a running program holds its own file, or with
// full sharing (read, write, delete) after "shared", as a scanner looks at
// it; says "held" on its output and keeps it open for SECONDS.
//   pravex_hold_file.exe FILE SECONDS [shared]
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t* argv[]) {
  const bool shared = argc == 4 && std::wcscmp(argv[3], L"shared") == 0;
  if (argc != 3 && !shared) {
    std::fputs("usage: pravex_hold_file FILE SECONDS [shared]\n", stderr);
    return 2;
  }
  const DWORD sharing =
      shared ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
  const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "pravex_hold_file: cannot open the file (error %lu)\n", ::GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  ::Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) * 1000);
  ::CloseHandle(file);
  return 0;
}
