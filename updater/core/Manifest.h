// The release's checksum manifest, SHA256SUMS: the lines of GNU sha256sum,
// read and written. A line is 64 hexadecimal digits, a blank, a blank or "*"
// (text or binary mode, alike here), and a file's path relative to the
// release folder, in UTF-8 with "/" between folders ("dlls/x.dll"). A line
// that starts with "\" has "\\", "\n" and "\r" in its path for a backslash,
// a line feed and a carriage return, as sha256sum writes such names. Blank
// lines are allowed, and a line may end with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform.h"

namespace core {

// The manifest's own file name in the release folder.
inline constexpr std::string_view kManifestName = "SHA256SUMS";

struct ManifestEntry {
  platform::Path path;  // relative, native: bytes on Linux, UTF-16 on Windows
  platform::Sha256Digest digest;
};

struct Manifest {
  std::vector<ManifestEntry> entries;
  // The first line, counted from 1, that does not parse (or names a path
  // outside the release folder, or lists a path again with another digest);
  // 0 when every line parses. A manifest with such a line is unreadable.
  int unreadableLine = 0;
};

Manifest ParseManifest(std::string_view text);

// The manifest line for `relative` (a path inside the release folder), with
// its line feed; empty when the path has no UTF-8 form (a Windows name with
// an unpaired surrogate).
std::string ManifestLine(const platform::Sha256Digest& digest, const platform::Path& relative);

}  // namespace core
