// One run at a time on a Linux machine: an advisory lock (flock) on a file
// of the machine-wide lock folder. The kernel lets the lock go when the
// process ends, however it ends, so a killed run leaves the file but no
// claim. The file is opened safely in a folder every user may write to: never
// through a link another user put there, never a fifo or a device (opened
// without blocking and checked to be a plain file), never truncated or
// written, and made readable by every user, so that a claim of any user can
// open it and meet another's lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Platform.h"

namespace platform {

namespace {

const Path kWorkstationLock = "/run/lock/norvale-pravex.lock";

Path& PlaceForTesting() {
  static Path place;
  return place;
}

// The lock file opened for reading, or -1 when it cannot be opened as a plain
// file. An existing file is opened without O_CREAT: in a sticky folder that
// every user writes to, the kernel may refuse O_CREAT on a file of another
// user (fs.protected_regular), although plain reading is allowed.
int OpenLockFile(const Path& path) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 3; ++tries) {
    fd = ::open(path.c_str(), kFlags);
    if (fd >= 0 || errno != ENOENT) break;
    // Missing: made here, unless another claim makes it first.
    fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  // A file this user made under a narrow umask: readable by every user, as
  // every user's claim must open it.
  if (st.st_uid == ::geteuid() && (st.st_mode & 0777) != 0644) ::fchmod(fd, 0644);
  return fd;
}

}  // namespace

void SetRunClaimPlaceForTesting(const Path& place) { PlaceForTesting() = place; }

RunClaim::RunClaim() {
  const Path& place = PlaceForTesting().empty() ? kWorkstationLock : PlaceForTesting();
  const int fd = OpenLockFile(place);
  if (fd < 0) return;
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) {
    handle_ = fd;
    held_ = true;
    return;
  }
  otherRunOn_ = errno == EWOULDBLOCK;
  ::close(fd);
}

RunClaim::~RunClaim() {
  if (held_) ::close(static_cast<int>(handle_));
}

bool BringRunningWindowToFront(std::string_view) { return false; }

}  // namespace platform
