// The folder copy on Linux: the release folder's tree copied into the
// installation file by file, each file replaced the safe way of Replace.cpp,
// as the shell's copy with "yes to all" does on Windows.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Errors.h"
#include "Platform.h"
#include "Replace.h"

namespace platform {

namespace {

using linux_detail::CopyReplacing;
using linux_detail::ReadOnlyDestination;

struct TreeCopy {
  std::vector<CopyFailure>& failures;
  std::set<std::pair<dev_t, ino_t>> foldersOnTheWay;  // guards against link loops

  void Fail(const Path& relative, int err) {
    failures.push_back({relative, linux_detail::ReasonOf(err)});
  }
  void NotListed(const Path& relative, int err) {
    failures.push_back({relative, linux_detail::ReasonOf(err), true});
  }

  // The folder is listed before its copy is made, so that one that cannot be
  // read leaves nothing behind in the installation.
  void CopyFolder(const Path& from, const Path& to, const Path& relative) {
    DIR* dir = ::opendir(from.c_str());
    if (dir == nullptr) return NotListed(relative, errno);
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    const int listingError = errno;
    ::closedir(dir);
    if (listingError != 0) return NotListed(relative, listingError);
    if (!IsFolder(to) && !CreateSingleFolder(to)) return Fail(relative, errno);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) CopyEntry(from / name, to, relative / name);
  }

  // Special files (fifos, sockets, devices, broken links) are left out, as
  // the copy steps leave out system files.
  void CopyEntry(const Path& from, const Path& toFolder, const Path& relative) {
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) return;
    const Path to = ResolveCaseBlind(toFolder, from.filename());
    if (S_ISDIR(st.st_mode)) {
      const auto id = std::make_pair(st.st_dev, st.st_ino);
      if (!foldersOnTheWay.insert(id).second) return;
      CopyFolder(from, to, relative);
      foldersOnTheWay.erase(id);
    } else if (S_ISREG(st.st_mode)) {
      // The shell answers its own question about a read-only file with yes.
      const Outcome outcome = CopyReplacing(from, to, ReadOnlyDestination::kReplace);
      if (!outcome.ok) failures.push_back({relative, outcome.reason});
    }
  }
};

}  // namespace

// Only "not found" means that the release has no such folder (ENOTDIR: a
// file on the way); any other failure to reach it is one to report.
std::vector<CopyFailure> ShellCopyFolder(const Path& from, const Path& to, void* /*ownerWindow*/) {
  std::vector<CopyFailure> failures;
  struct stat st;
  if (::stat(from.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR)
      failures.push_back({Path(), linux_detail::ReasonOf(errno), true});
    return failures;
  }
  if (!S_ISDIR(st.st_mode)) return failures;
  TreeCopy copy{failures, {{st.st_dev, st.st_ino}}};
  copy.CopyFolder(from, to, Path{});
  return failures;
}

}  // namespace platform
