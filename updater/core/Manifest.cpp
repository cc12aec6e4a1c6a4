#include "Manifest.h"

#include <optional>

namespace core {
namespace {

constexpr std::size_t kDigits = 64;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<platform::Sha256Digest> DigestOfHex(std::string_view hex) {
  platform::Sha256Digest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    digest[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return digest;
}

std::optional<std::string> Unescaped(std::string_view name) {
  std::string plain;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '\\') {
      plain += name[i];
      continue;
    }
    if (++i == name.size()) return std::nullopt;
    switch (name[i]) {
      case '\\':
        plain += '\\';
        break;
      case 'n':
        plain += '\n';
        break;
      case 'r':
        plain += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return plain;
}

// A path inside the release folder: relative, every name in it a real one
// (no "", "." or ".."); a leading "./", as find prints paths, is dropped.
std::optional<platform::Path> RelativePath(std::string_view text) {
  while (text.substr(0, 2) == "./") text.remove_prefix(2);
  if (text.empty() || text.front() == '/') return std::nullopt;
  std::string_view rest = text;
  for (;;) {
    const std::size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  try {
    platform::Path path(std::u8string(text.begin(), text.end()));
    path.make_preferred();
    return path;
  } catch (...) {
    return std::nullopt;  // not UTF-8 where names are UTF-16
  }
}

std::optional<ManifestEntry> ParseLine(std::string_view line) {
  const bool escaped = !line.empty() && line.front() == '\\';
  if (escaped) line.remove_prefix(1);
  if (line.size() < kDigits + 3 || line[kDigits] != ' ' ||
      (line[kDigits + 1] != ' ' && line[kDigits + 1] != '*')) {
    return std::nullopt;
  }
  const std::optional<platform::Sha256Digest> digest = DigestOfHex(line.substr(0, kDigits));
  if (!digest) return std::nullopt;
  std::string_view name = line.substr(kDigits + 2);
  std::string unescaped;
  if (escaped) {
    const std::optional<std::string> plain = Unescaped(name);
    if (!plain) return std::nullopt;
    unescaped = *plain;
    name = unescaped;
  }
  const std::optional<platform::Path> path = RelativePath(name);
  if (!path) return std::nullopt;
  return ManifestEntry{*path, *digest};
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Whether the entry adds nothing or contradicts one listed before: the same
// path (as the file system compares names) with another digest.
enum class Repeat { kNew, kSame, kContradicts };
Repeat RepeatOf(const std::vector<ManifestEntry>& entries, const ManifestEntry& entry) {
  for (const ManifestEntry& listed : entries) {
    if (platform::SameName(listed.path, entry.path))
      return listed.digest == entry.digest ? Repeat::kSame : Repeat::kContradicts;
  }
  return Repeat::kNew;
}

}  // namespace

Manifest ParseManifest(std::string_view text) {
  Manifest manifest;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsBlank(line)) continue;
    const std::optional<ManifestEntry> entry = ParseLine(line);
    const Repeat repeat = entry ? RepeatOf(manifest.entries, *entry) : Repeat::kContradicts;
    if (repeat == Repeat::kContradicts) {
      manifest.unreadableLine = number;
      manifest.entries.clear();
      return manifest;
    }
    if (repeat == Repeat::kNew) manifest.entries.push_back(*entry);
  }
  return manifest;
}

std::string ManifestLine(const platform::Sha256Digest& digest, const platform::Path& relative) {
  std::string name;
  try {
    const std::u8string utf8 = relative.generic_u8string();
    name.assign(utf8.begin(), utf8.end());
  } catch (...) {
    return {};
  }
  std::string escapedName;
  for (const char c : name) {
    if (c == '\\') {
      escapedName += "\\\\";
    } else if (c == '\n') {
      escapedName += "\\n";
    } else if (c == '\r') {
      escapedName += "\\r";
    } else {
      escapedName += c;
    }
  }
  static const char kHex[] = "0123456789abcdef";
  std::string line = escapedName.size() != name.size() ? "\\" : "";
  for (const unsigned char byte : digest) {
    line += kHex[byte >> 4];
    line += kHex[byte & 15];
  }
  return line + "  " + escapedName + "\n";
}

}  // namespace core
