// The RTF document of the status log: its markup line by line, and the
// document read back by an independent reader (unrtf) where one is installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MachineSkip.h"
#include "Platform.h"
#include "StatusLogRtf.h"
#include "TempTree.h"
#include "Windows1252.h"

namespace {

constexpr const char* kParagraphStart = "\\pard\\qc\\cf1\\f0\\fs16 ";

struct LineCase {
  const char* what;
  std::string line;    // UTF-8, as the log panel holds it
  std::string markup;  // the paragraph's text in the document
  // UTF-8, as `unrtf --text` shows it; it shows \uN by its '?' fallback, and
  // the bytes 0x80-0x9F of the code page wrongly (its HTML output has them right).
  std::optional<std::string> readBack;
};

const LineCase kLines[] = {
    {"plain", "Copiando \"alpha.dll\"", "Copiando \"alpha.dll\"", "Copiando \"alpha.dll\""},
    {"accents", "ATUALIZAÇÃO CONCLUÍDA", "ATUALIZA\\'c7\\'c3O CONCLU\\'cdDA",
     "ATUALIZAÇÃO CONCLUÍDA"},
    {"RTF specials", "{a}\\b", "\\{a\\}\\\\b", "{a}\\b"},
    {"Windows-1252 beyond Latin-1", "€…Œ", "\\'80\\'85\\'8c", std::nullopt},
    {"outside Windows-1252", "x中y", "x\\u20013?y", "x?y"},
    {"negative \\u value", "\uFFFD", "\\u-3?", "?"},
    {"beyond the BMP", "😀.", "\\u-10179?\\u-8704?.", "??."},
    {"control characters", "a\tb\r\nc\x7F", "a\\u-3?b\\u-3?\\u-3?c\\u-3?", "a?b??c?"},
    {"invalid UTF-8", "caf\xE9", "caf\\u-3?", "caf?"},
    {"display form of an invalid name",
     "Copiando \"" + platform::DisplayText(platform::PathFromUtf8("\xE9t\xE9.dll")) + "\"",
     "Copiando \"\\u-3?t\\u-3?.dll\"", "Copiando \"?t?.dll\""},
    {"leading blank", " ************", " ************", " ************"},
    {"empty line", "", "", ""},
};

std::vector<std::string> LinesOf(const LineCase* begin, const LineCase* end) {
  std::vector<std::string> lines;
  for (const LineCase* c = begin; c != end; ++c) lines.push_back(c->line);
  return lines;
}

TEST(StatusLogRtf, DocumentUsesTheCodePageFontColourAndSize) {
  const std::string rtf = core::StatusLogRtf({"x"});
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0"), std::string::npos);
  EXPECT_NE(rtf.find(" Courier New;}}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\colortbl ;\\red128\\green255\\blue255;}"), std::string::npos);
  EXPECT_NE(rtf.find("\\uc1"), std::string::npos);
  EXPECT_NE(rtf.find(std::string(kParagraphStart) + "x\\par"), std::string::npos);
  EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
  EXPECT_EQ(rtf.find_first_of(std::string("\0", 1)), std::string::npos);
}

TEST(StatusLogRtf, WritesOneParagraphPerLine) {
  for (const LineCase& c : kLines) {
    const std::string rtf = core::StatusLogRtf({c.line});
    const std::string paragraph = kParagraphStart + c.markup + "\\par\r\n";
    EXPECT_NE(rtf.find(paragraph), std::string::npos) << c.what << "\n" << rtf;
    // Only printable ASCII in the document: everything else is escaped.
    for (const char ch : rtf) {
      const auto byte = static_cast<unsigned char>(ch);
      EXPECT_TRUE(byte == '\r' || byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << c.what;
    }
  }
  const std::string rtf = core::StatusLogRtf(LinesOf(std::begin(kLines), std::end(kLines)));
  std::size_t paragraphs = 0;
  for (std::size_t at = rtf.find("\\par\r\n"); at != std::string::npos;
       at = rtf.find("\\par\r\n", at + 1)) {
    ++paragraphs;
  }
  EXPECT_EQ(paragraphs, std::size(kLines));
  EXPECT_EQ(core::StatusLogRtf({}).find("\\par"), std::string::npos);
}

#ifndef _WIN32
bool UnrtfInstalled() { return std::system("command -v unrtf >/dev/null 2>&1") == 0; }

std::string RunUnrtf(const char* format, const platform::Path& file) {
  const std::string command =
      std::string("unrtf ") + format + " '" + file.native() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, got);
  }
  ::pclose(pipe);
  return output;
}

// The paragraphs of an RTF file as `unrtf --text` shows them (Windows-1252),
// converted to UTF-8.
std::vector<std::string> ReadBackWithUnrtf(const platform::Path& file) {
  // unrtf writes a header of "###" lines and a rule of dashes before the text.
  std::vector<std::string> lines;
  std::istringstream in(RunUnrtf("--text", file));
  bool inText = false;
  for (std::string line; std::getline(in, line);) {
    if (inText) lines.push_back(win1252::ToUtf8(line));
    if (line.rfind("-----------------", 0) == 0) inText = true;
  }
  return lines;
}

TEST(StatusLogRtf, ReadsBackIntoTheSameLines) {
  if (!UnrtfInstalled()) SKIP_OR_FAIL_IN_CI("unrtf is not installed");
  testing_tree::TempFolder dir;
  const platform::Path file = dir / "atu.txt";
  testing_tree::WriteFile(file, core::StatusLogRtf(LinesOf(std::begin(kLines), std::end(kLines))));
  const std::vector<std::string> readBack = ReadBackWithUnrtf(file);
  ASSERT_EQ(readBack.size(), std::size(kLines));
  for (std::size_t i = 0; i < readBack.size(); ++i) {
    if (kLines[i].readBack) {
      EXPECT_EQ(readBack[i], *kLines[i].readBack) << kLines[i].what;
    }
  }
  EXPECT_NE(RunUnrtf("--html", file).find("&euro;&hellip;&OElig;"), std::string::npos);
}
#endif

}  // namespace
