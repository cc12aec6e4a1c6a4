#include <cstdio>

#include "Console.h"

namespace sums {

void PrepareConsole() {}

void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void PrintError(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void HoldOwnConsoleOpen() {}

}  // namespace sums
