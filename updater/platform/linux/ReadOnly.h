// What counts as a read-only file on Linux, where the Windows attribute does
// not exist: a regular file whose owner has no write permission. Such a file
// is neither replaced nor deleted, as Windows keeps a read-only file, although
// a rename or an unlink on Linux needs only the folder to be writable. Only
// the mode bits decide, so root is refused as well.
#pragma once

#include <sys/stat.h>

namespace platform::linux_detail {

inline bool IsReadOnlyMode(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace platform::linux_detail
