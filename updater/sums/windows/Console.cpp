#include <windows.h>

#include <cstdio>

#include "Console.h"

namespace sums {

void PrepareConsole() { ::SetConsoleOutputCP(CP_UTF8); }

void Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void PrintError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// The console's processes are this program alone when Explorer made the
// console for it; a command prompt's console has the prompt too.
void HoldOwnConsoleOpen() {
  DWORD processes[2];
  if (::GetConsoleProcessList(processes, 2) != 1) return;
  Print("Pressione Enter para fechar.\n");
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  char key = 0;
  DWORD read = 0;
  ::ReadFile(input, &key, 1, &read, nullptr);
}

}  // namespace sums
