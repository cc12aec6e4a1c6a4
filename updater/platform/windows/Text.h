// Text conversions and failure texts of the Windows platform layer. Windows
// names are UTF-16; the updater's texts for people are UTF-8, and the "A"
// functions of Windows take the ANSI code page (Windows-1252 on the
// Portuguese systems this runs on).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "Platform.h"

namespace platform::windows_detail {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD, and so does every
// control character when `replaceControls` is set.
std::string Utf8Of(std::wstring_view text, bool replaceControls);

// UTF-8 to UTF-16; bytes that are not valid UTF-8 become U+FFFD.
std::wstring WideOfUtf8(std::string_view utf8Text);

// The text in the ANSI code page, or nothing when the code page cannot hold
// every character of it exactly (an "A" function would then get a '?' or a
// look-alike in its place and name another file).
std::optional<std::string> AnsiOf(std::wstring_view text);

// A system message on one line: each line break, with the blanks around it,
// becomes a single space, and the breaks and blanks at the end go.
std::wstring OneLine(std::wstring_view text);

// The system's own text for a Win32 error code, UTF-8, on one line.
std::string ReasonOf(DWORD error);

inline Outcome Failed(DWORD error) { return {false, ReasonOf(error)}; }

}  // namespace platform::windows_detail
