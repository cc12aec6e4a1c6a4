#include "Paths.h"

#include <utility>

#include "PathText.h"

namespace platform {

namespace {

Path& MountRootSlot() {
  static Path root = drives::DefaultMountRoot();
  return root;
}

}  // namespace

void SetDriveMountRootForTesting(const Path& mountRoot) { MountRootSlot() = mountRoot; }

// Linux's "/" and Windows' "C:\\" keep their one separator.
Path AsFolder(const Path& path) {
  drives::String text = path.native();
  if (text.empty()) return path;
  while (text.size() > 1 && path_text::IsSeparator(text.back())) text.pop_back();
  if (!path_text::IsSeparator(text.back())) text += Path::preferred_separator;
  return Path(text);
}

Path FromWindowsPath(std::string_view windowsPath) {
  drives::String text = drives::NativeText(windowsPath);
  std::optional<Path> mapped = drives::BelowMountRoot(text);
  return mapped ? *mapped : Path(std::move(text));
}

namespace drives {

const Path& MountRoot() { return MountRootSlot(); }

std::optional<Path> BelowMountRoot(const String& text) {
  if (MountRoot().empty() || !path_text::StartsWithDriveLetter(text)) return std::nullopt;
  const String rest = text.substr(2);
  String mapped = AsFolder(MountRoot()).native();
  mapped += path_text::LowerAscii(text[0]);
  if (!rest.empty() && !path_text::IsSeparator(rest.front())) mapped += Path::preferred_separator;
  return Path(mapped + rest);
}

std::optional<Path> DriveFolderOf(StringView text, StringView mountFolder) {
  const std::size_t letterAt = mountFolder.size();
  if (mountFolder.empty() || text.size() <= letterAt + 2 ||
      text.substr(0, letterAt) != mountFolder) {
    return std::nullopt;
  }
  const Path::value_type letter = text[letterAt];
  if (letter < 'a' || letter > 'z' || !path_text::IsSeparator(text[letterAt + 1]))
    return std::nullopt;
  String folder(text.substr(0, letterAt + 1));
  folder += Path::preferred_separator;
  return Path(folder);
}

}  // namespace drives

}  // namespace platform
