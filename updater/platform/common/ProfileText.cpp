#include "ProfileText.h"

#include <optional>

#include "CaseFold.h"

namespace profile {
namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The name of a section header line ("[ name ]"), or nothing for other lines.
std::optional<std::string_view> SectionNameOf(std::string_view line) {
  if (line.empty() || line.front() != '[') return std::nullopt;
  const auto close = line.rfind(']');
  const auto inside = close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
  return Trim(inside);
}

}  // namespace

std::string FindValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view fallback) {
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  const std::string wantedSection = casefold::FoldKey(Trim(section));
  const std::string wantedKey = casefold::FoldKey(Trim(key));

  bool inWantedSection = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    if (const auto name = SectionNameOf(line)) {
      // Only the first section of the name counts.
      if (inWantedSection) break;
      inWantedSection = casefold::FoldKey(*name) == wantedSection;
      continue;
    }
    if (!inWantedSection || line.empty() || line.front() == ';') continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (casefold::FoldKey(Trim(line.substr(0, equals))) == wantedKey) {
      return std::string(Unquote(Trim(line.substr(equals + 1))));
    }
  }
  return std::string(fallback);
}

}  // namespace profile
