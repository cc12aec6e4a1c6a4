// The names of the programs that hold a file open, as the Restart Manager
// tells them, for the line of a copy that gave up on a file in use.
#pragma once

#include <string>

#include "Platform.h"

namespace platform::windows_detail {

// kInUseReason, followed by the names of the programs that hold `file`
// between parentheses and joined by commas ("... (GTarvo.exe, Caixa.exe)"),
// or alone when the Restart Manager names none. It only asks: no program is
// asked to close.
std::string InUseReasonFor(const Path& file);

}  // namespace platform::windows_detail
