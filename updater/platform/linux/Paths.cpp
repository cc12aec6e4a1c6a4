// Paths and drives on Linux: Windows drive X: is <drive mount root>/x, as WSL
// mounts drives; names are bytes, shown as UTF-8.
#include <unistd.h>

#include <string>

#include "Platform.h"
#include "Utf8.h"
#include "Windows1252.h"

namespace platform {

namespace {

Path& DriveMountRoot() {
  static Path root = "/mnt";
  return root;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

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

}  // namespace platform
