// The Linux stand-ins for the Windows services of the updater: drive paths as
// WSL mounts them, case-blind name resolution, the folder listing with
// Windows-like attributes, profile files and the clock. The file copies live
// in PlatformLinuxCopy.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "CaseFold.h"
#include "Errors.h"
#include "KernelCalls.h"
#include "ReadOnly.h"
#include "Platform.h"
#include "ProfileText.h"
#include "Utf8.h"
#include "Windows1252.h"

namespace platform {

namespace linux_detail {

std::string ReasonOf(int errorNumber) {
  return utf8::DisplayForm(std::error_code(errorNumber, std::generic_category()).message());
}

}  // namespace linux_detail

namespace {

Path& DriveMountRoot() {
  static Path root = "/mnt";
  return root;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The folder to open for `folder`, which may be empty (the current folder).
const char* OpenableFolder(const Path& folder) {
  return folder.empty() ? "." : folder.c_str();
}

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

// ---------------------------------------------------------------------------
// Paths

void SetDriveMountRootForTesting(const Path& mountRoot) { DriveMountRoot() = mountRoot; }

Path FromWindowsPath(std::string_view windowsPath) {
  std::string text = win1252::ToUtf8(windowsPath);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  if (text.size() < 2 || !IsAsciiLetter(text[0]) || text[1] != ':') return Path(text);

  std::string rest = text.substr(2);
  std::string mapped = AsFolder(DriveMountRoot()).native();
  mapped += LowerAscii(text[0]);
  if (!rest.empty() && rest.front() != '/') mapped += '/';
  return Path(mapped + rest);
}

Path AsFolder(const Path& path) {
  std::string text = path.native();
  if (text.empty()) return path;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  if (text != "/") text += '/';
  return Path(text);
}

Path OwnExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return Path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool IsOwnFileName(const Path& listedName, const Path& ownFileName) {
  return listedName.native() == ownFileName.native();
}

Path DriveRootOf(const Path& file) {
  const std::string text = file.lexically_normal().native();
  const std::string mount = AsFolder(DriveMountRoot().lexically_normal()).native();
  // "<mount root>/x/" followed by at least one more character.
  const std::size_t letterAt = mount.size();
  if (text.size() > letterAt + 2 && text.compare(0, mount.size(), mount) == 0 &&
      text[letterAt] >= 'a' && text[letterAt] <= 'z' && text[letterAt + 1] == '/') {
    return Path(text.substr(0, letterAt + 2));
  }
  return Path("/");
}

std::string DisplayText(const Path& path) { return utf8::DisplayForm(path.native()); }

Path PathFromUtf8(std::string_view utf8Text) { return Path(std::string(utf8Text)); }

// ---------------------------------------------------------------------------
// Files and folders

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

// A read-only file stays (LinuxReadOnly.h).
bool RemoveFile(const Path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  if (linux_detail::IsReadOnlyMode(st)) return false;
  return ::unlink(path.c_str()) == 0;
}

// ---------------------------------------------------------------------------
// The profile file

std::string ReadProfileString(const Path& iniFile, std::string_view section,
                              std::string_view key, std::string_view fallback) {
  const Path resolved = ResolveCaseBlind(iniFile.parent_path(), iniFile.filename());
  std::ifstream in(resolved, std::ios::binary);
  if (!in) return std::string(fallback);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return profile::FindValue(text, section, key, fallback);
}

// ---------------------------------------------------------------------------
// The clock

TimeOfDay LocalTimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

std::string LocalTimeSeparator() { return ":"; }

}  // namespace platform
