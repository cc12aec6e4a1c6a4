// The profile file on Linux, which has no GetPrivateProfileString: the file
// is found case-blind and read by the same rules (ProfileText.h).
#include <fstream>
#include <iterator>
#include <string>

#include "Platform.h"
#include "ProfileText.h"

namespace platform {

std::string ReadProfileString(const Path& iniFile, std::string_view section, std::string_view key,
                              std::string_view fallback) {
  const Path resolved = ResolveCaseBlind(iniFile.parent_path(), iniFile.filename());
  std::ifstream in(resolved, std::ios::binary);
  if (!in) return std::string(fallback);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return profile::FindValue(text, section, key, fallback);
}

}  // namespace platform
