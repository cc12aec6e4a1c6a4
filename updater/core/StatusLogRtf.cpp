#include "StatusLogRtf.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "Utf8.h"
#include "Windows1252.h"

namespace core {
namespace {

constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046"
    "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\r\n"
    "{\\colortbl ;\\red128\\green255\\blue255;}\r\n"
    "\\viewkind4\\uc1\r\n";
constexpr std::string_view kParagraphStart = "\\pard\\qc\\cf1\\f0\\fs16 ";
constexpr std::string_view kParagraphEnd = "\\par\r\n";
constexpr std::string_view kFooter = "}\r\n";

// \uN takes a signed 16-bit value; the '?' is what readers without Unicode
// show instead.
void AppendUnicodeUnit(std::string& out, std::uint16_t unit) {
  out += "\\u";
  out += std::to_string(static_cast<std::int16_t>(unit));
  out += '?';
}

void AppendUnicode(std::string& out, char32_t cp) {
  if (cp <= 0xFFFF) return AppendUnicodeUnit(out, static_cast<std::uint16_t>(cp));
  const char32_t offset = cp - 0x10000;
  AppendUnicodeUnit(out, static_cast<std::uint16_t>(0xD800 + (offset >> 10)));
  AppendUnicodeUnit(out, static_cast<std::uint16_t>(0xDC00 + (offset & 0x3FF)));
}

void AppendCharacter(std::string& out, char32_t cp) {
  if (cp == '\\' || cp == '{' || cp == '}') {
    out += '\\';
    out += static_cast<char>(cp);
  } else if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (const auto byte = win1252::ByteOf(cp)) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\'%02x", *byte);
    out += hex;
  } else {
    AppendUnicode(out, cp);
  }
}

void AppendLine(std::string& out, std::string_view line) {
  out += kParagraphStart;
  for (std::size_t pos = 0; pos < line.size();) {
    const utf8::Decoded d = utf8::DecodeAt(line, pos);
    const bool shown = d.valid && !utf8::IsControl(d.codePoint);
    AppendCharacter(out, shown ? d.codePoint : utf8::kReplacementCharacter);
    pos += d.length;
  }
  out += kParagraphEnd;
}

}  // namespace

std::string StatusLogRtf(const std::vector<std::string>& lines) {
  StatusLogRtfBuilder builder;
  for (const std::string& line : lines) builder.Add(line);
  return builder.Document();
}

void StatusLogRtfBuilder::Add(std::string_view line) { AppendLine(paragraphs_, line); }

std::string StatusLogRtfBuilder::Document(const std::vector<std::string>& closing) const {
  std::string out;
  out.reserve(kHeader.size() + paragraphs_.size() + kFooter.size() + 64 * closing.size());
  out += kHeader;
  out += paragraphs_;
  for (const std::string& line : closing) AppendLine(out, line);
  out += kFooter;
  return out;
}

}  // namespace core
