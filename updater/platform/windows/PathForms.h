// The forms in which Windows gives a full path, and the plain one the updater
// works with. The system gives the running program's path as it was started:
// "\\?\X:\..." or "\\?\UNC\server\share\..." when started through such a path
// (or a long one), short 8.3 names when started by them. Those forms name the
// same file, but the rest of the updater, the texts it shows and the path
// library (GCC's std::filesystem takes "\\?\..." for a relative path below
// the root of the current drive) expect "X:\..." or "\\server\share\...".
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

}  // namespace platform::windows_detail
