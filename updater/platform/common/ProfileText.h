// Lookup in the text of an INI (profile) file with the meaning that Windows'
// GetPrivateProfileString gives it, for the platforms that lack that call.
#pragma once

#include <string>
#include <string_view>

namespace profile {

// The value of `key` in the first section named `section` of `text`.
//  - Section and key names match without regard to letter case.
//  - Blanks around section names, keys and values are trimmed.
//  - A value enclosed in one pair of equal quotes (" or ') loses them.
//  - Lines starting with ';' are comments; lines without '=' are ignored.
//  - The first matching key of the section wins.
//  - A UTF-8 byte-order mark at the start of the text is ignored.
// `fallback` when the section or the key is missing. Bytes as in the text.
std::string FindValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view fallback);

}  // namespace profile
