// The shell call of the folder copy (SHFileOperation, in its ANSI and wide
// forms), reached through these pointers so that a test can hand back what
// only real Windows returns: Wine's shell either reports an abort or returns 0,
// never a failure code with the aborted flag clear. The program never changes
// them.
#pragma once

#include <windows.h>

#include <shellapi.h>

namespace platform::windows_detail {

struct ShellCalls {
  int(WINAPI* fileOperationA)(SHFILEOPSTRUCTA* operation);
  int(WINAPI* fileOperationW)(SHFILEOPSTRUCTW* operation);
};

// The calls in use; the real ones unless a test has replaced one.
ShellCalls& ShellCallsInUse();

}  // namespace platform::windows_detail
