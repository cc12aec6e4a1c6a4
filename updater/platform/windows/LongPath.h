// The forms of a full path on Windows, and the one the updater works with.
//
// The system gives the running program's path as it was started: "\\?\X:\..."
// or "\\?\UNC\server\share\..." when started through such a path (or a long
// one), short 8.3 names when started by them. Those forms name the same file,
// but the rest of the updater, the texts it shows and the path library (GCC's
// std::filesystem takes "\\?\..." for a relative path below the root of the
// current drive) expect "X:\..." or "\\server\share\...".
//
// Paths longer than MAX_PATH: the program declares itself longPathAware in
// its manifest, which lets the wide calls take long plain paths where the
// system has long paths enabled; the extended-length form ("\\?\C:\...",
// "\\?\UNC\server\share\...") takes them on every Windows.
#pragma once

#include <string>
#include <string_view>

#include "Platform.h"

namespace platform::windows_detail {

// "\\?\X:\..." becomes "X:\..." and "\\?\UNC\server\share\..." becomes
// "\\server\share\..."; any other text stays as it is.
std::wstring WithoutLongPathPrefix(std::wstring_view path);

// The plain long form of a full path: without the prefix above, and with the
// short 8.3 names of the existing folders and file along it expanded to their
// long names. What cannot be expanded (a missing file, a share that has no
// short names) stays as given.
Path PlainLongPath(const Path& path);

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
