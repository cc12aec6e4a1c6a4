// Paths longer than MAX_PATH on Windows. The program declares itself
// longPathAware in its manifest, which lets the wide calls take long plain
// paths where the system has long paths enabled; the extended-length form
// ("\\?\C:\...", "\\?\UNC\server\share\...") takes them on every Windows.
#pragma once

#include "Platform.h"

namespace platform::windows_detail {

// The full path of `path` in the extended-length form: "\\?\" + the full
// drive path, or "\\?\UNC\server\share\..." for "\\server\share\...", with
// "/" turned into "\" and "." and ".." resolved (the system no longer does it
// for such a path). A path already in that form, a device path, or one whose
// full form cannot be had is returned as it is.
Path ExtendedLengthPath(const Path& path);

}  // namespace platform::windows_detail
