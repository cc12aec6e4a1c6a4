// Paths longer than MAX_PATH on Windows. The program declares itself
// longPathAware in its manifest, which lets the wide calls take long plain
// paths where the system has long paths enabled; the extended-length form
// ("\\?\C:\...", "\\?\UNC\server\share\...") takes them on every Windows.
#pragma once

#include "Platform.h"

namespace platform::windows_detail {

// The full path as the system makes it (GetFullPathNameW): the current
// folder or drive put before a relative path, separators as "\", "." and
// ".." resolved, "\\server\share\..." kept a share path (std::filesystem's
// absolute() reads it as a path below the current drive's root). Empty when
// the system cannot make it.
std::wstring FullPathName(const std::wstring& path);

// The full path of `path` in the extended-length form: "\\?\" + the full
// drive path, or "\\?\UNC\server\share\..." for "\\server\share\...", with
// "/" turned into "\" and "." and ".." resolved (the system no longer does it
// for such a path). A path already in that form, a device path, or one whose
// full form cannot be had is returned as it is.
Path ExtendedLengthPath(const Path& path);

}  // namespace platform::windows_detail
