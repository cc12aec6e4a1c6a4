// Paths and drives on Linux: Windows drive X: is <drive mount root>/x, as WSL
// mounts drives (the mapping itself is common/Paths.cpp); names are bytes,
// shown as UTF-8.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "Paths.h"
#include "Platform.h"
#include "Utf8.h"
#include "Windows1252.h"

namespace platform {

Path drives::DefaultMountRoot() { return "/mnt"; }

// UTF-8, with backslashes turned into slashes.
std::string drives::NativeText(std::string_view windows1252) {
  std::string text = win1252::ToUtf8(windows1252);
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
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

bool SameName(const Path& a, const Path& b) { return a.native() == b.native(); }

bool IsOwnFileName(const Path& listedName, const Path& ownFileName) {
  return SameName(listedName, ownFileName);
}

// Judged on the normal forms, so that ".." cannot lead out of a drive unseen.
Path DriveRootOf(const Path& file) {
  const std::string text = file.lexically_normal().native();
  const std::string mount = AsFolder(drives::MountRoot().lexically_normal()).native();
  return drives::DriveFolderOf(text, mount).value_or(Path("/"));
}

std::string DisplayText(const Path& path) { return utf8::DisplayForm(path.native()); }

Path PathFromUtf8(std::string_view utf8Text) { return Path(std::string(utf8Text)); }

}  // namespace platform
