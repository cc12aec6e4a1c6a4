// Files and folders on Linux: case-blind name resolution, existence, the
// folder listing with Windows-like attributes, the rename that never
// replaces, folder creation and deletion.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "CaseFold.h"
#include "Errors.h"
#include "KernelCalls.h"
#include "Platform.h"
#include "ReadOnly.h"

namespace platform {

namespace {

// The folder to open for `folder`, which may be empty (the current folder).
const char* OpenableFolder(const Path& folder) { return folder.empty() ? "." : folder.c_str(); }

bool EntryExists(const Path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Names of the entries of `folder` except "." and "..". Returns 0, or the
// errno of the failure that ended the listing (opening the folder or reading
// it: readdir reports an error only through errno).
template <typename Visit>
int ForEachEntryName(const Path& folder, Visit visit) {
  DIR* dir = ::opendir(OpenableFolder(folder));
  if (dir == nullptr) return errno;
  int failure = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      failure = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    visit(dir, name);
  }
  ::closedir(dir);
  return failure;
}

Path ResolveOneLevel(const Path& folder, const Path& name) {
  Path exact = folder / name;
  if (name == "." || name == ".." || EntryExists(exact)) return exact;

  const std::string wanted = casefold::FoldKey(name.native());
  std::optional<std::string> best;
  ForEachEntryName(folder, [&](DIR*, std::string_view entry) {
    if ((!best || entry < *best) && casefold::FoldKey(entry) == wanted) best = std::string(entry);
  });
  return best ? folder / *best : exact;
}

}  // namespace

Path ResolveCaseBlind(const Path& folder, const Path& name) {
  if (name.empty() || name.is_absolute()) return folder / name;
  Path resolved = folder;
  for (const Path& component : name) {
    resolved = ResolveOneLevel(resolved, component);
  }
  return resolved;
}

bool IsFile(const Path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsFolder(const Path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FolderListing ListFolder(const Path& folder) {
  FolderListing listing;
  const int failure = ForEachEntryName(folder, [&](DIR* dir, std::string_view name) {
    struct stat st;
    const std::string nameText(name);
    const bool resolved = ::fstatat(::dirfd(dir), nameText.c_str(), &st, 0) == 0;
    const bool directory = resolved && S_ISDIR(st.st_mode);
    const bool regular = resolved && S_ISREG(st.st_mode);
    listing.entries.push_back(
        {Path(nameText), name.front() == '.', !directory && !regular, directory});
  });
  if (failure != 0) listing.outcome = linux_detail::Failed(failure);
  return listing;
}

namespace {

// Whether something other than `from` itself answers to the name `to`
// without regard to letter case, so that a rename that only changes the
// letter case of a name is not taken for a clash with itself.
bool NameTakenByAnother(const Path& from, const Path& to) {
  const Path existing = ResolveCaseBlind(to.parent_path(), to.filename());
  if (!EntryExists(existing)) return false;
  return existing.lexically_normal() != from.lexically_normal() ||
         to.lexically_normal() == from.lexically_normal();
}

bool LinkThenUnlink(const Path& from, const Path& to) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // No hard links here (a folder, or a file system without them): the name
  // was free a moment ago, which is the best this file system can tell.
  return !EntryExists(to) && ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

bool RenameNoReplace(const Path& from, const Path& to) {
  if (to.filename().empty() || NameTakenByAnother(from, to)) return false;
  const auto renameAt2 = linux_detail::KernelCallsInUse().renameAt2;
  if (renameAt2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  return LinkThenUnlink(from, to);
}

bool CreateSingleFolder(const Path& path) { return ::mkdir(path.c_str(), 0777) == 0; }

// A read-only file stays (ReadOnly.h).
bool RemoveFile(const Path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  if (linux_detail::IsReadOnlyMode(st)) return false;
  return ::unlink(path.c_str()) == 0;
}

// Opened without blocking, so that a fifo in place of a file is refused
// rather than waited on; only a regular file is read.
Outcome ReadFileInBlocks(const Path& file, const FileBlock& block) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return linux_detail::Failed(errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return linux_detail::Failed(errno);
  if (!S_ISREG(st.st_mode)) return linux_detail::Failed(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return linux_detail::Failed(errno);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) return {};
    if (got < 0) {
      if (errno == EINTR) continue;
      return linux_detail::Failed(errno);
    }
    block(buffer.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace platform
