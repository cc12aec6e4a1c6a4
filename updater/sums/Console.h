// The console of GeraSHA256SUMS, the one thing it does differently on each
// platform (linux/Console.cpp, windows/Console.cpp).
#pragma once

#include <string_view>

namespace sums {

// Makes the console show UTF-8 text as such (Windows' console takes the
// OEM code page otherwise); nothing on Linux.
void PrepareConsole();

// Writes the UTF-8 text to the standard output, or to the error output.
void Print(std::string_view text);
void PrintError(std::string_view text);

// A program started from Explorer (a double click, or a folder dropped on
// it) has a console window of its own, which closes with it: there it waits
// for Enter, so that its last lines can be read. Nothing when it was started
// from a command prompt, and nothing on Linux.
void HoldOwnConsoleOpen();

}  // namespace sums
