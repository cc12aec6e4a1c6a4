// The status log as a Rich Text Format document, the form in which the log
// file is saved.
#pragma once

#include <string>
#include <string_view>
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

// The same document built a line at a time, for a log that is saved again
// and again as it grows: adding a line costs what that line's paragraph
// costs, whatever the lines before it.
class StatusLogRtfBuilder {
 public:
  void Add(std::string_view line);
  // The document of the lines added so far followed by `closing`; with no
  // closing lines, exactly StatusLogRtf of the lines added.
  std::string Document(const std::vector<std::string>& closing = {}) const;

 private:
  std::string paragraphs_;
};

}  // namespace core
