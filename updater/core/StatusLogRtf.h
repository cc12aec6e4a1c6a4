// The status log as a Rich Text Format document, the form in which the log
// file is saved.
#pragma once

#include <string>
#include <vector>

namespace core {

// The bytes of an RTF document holding `lines` (UTF-8), one centred
// paragraph per line, in Courier New at 8 points and the panel's text colour
// RGB(128, 255, 255). The document uses the Windows-1252 code page: `\`, `{`
// and `}` are escaped, a character outside ASCII is written as \'xx where the
// code page has it and as \uN? otherwise (a surrogate pair beyond U+FFFF).
// Control characters and bytes that are not valid UTF-8 are written as
// U+FFFD, as DisplayText shows them, so that no line can break in two.
std::string StatusLogRtf(const std::vector<std::string>& lines);

}  // namespace core
