// The text helpers under the platform layer: UTF-8 decoding, letter-case
// folding of names and the Windows-1252 code page.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CaseFold.h"
#include "Utf8.h"
#include "Windows1252.h"

namespace {

// char32_t has no stream output in C++20.
std::uint32_t U(char32_t cp) { return cp; }

TEST(Utf8, DecodesWellFormedSequencesOnly) {
  struct Case {
    std::string bytes;
    char32_t codePoint;
    std::size_t length;
    bool valid;
  };
  const Case cases[] = {
      {"A", 'A', 1, true},
      {"\xC3\xA7", 0xE7, 2, true},
      {"\xE2\x82\xAC", 0x20AC, 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\xC0\x80", 0xC0, 1, false},          // overlong
      {"\xE0\x80\xAF", 0xE0, 1, false},      // overlong
      {"\xED\xA0\x80", 0xED, 1, false},      // surrogate
      {"\xF4\x90\x80\x80", 0xF4, 1, false},  // past U+10FFFF
      {"\xE2\x82", 0xE2, 1, false},          // cut short
      {"\x80", 0x80, 1, false},              // lone continuation byte
      {"\xC3(", 0xC3, 1, false},
  };
  for (const Case& c : cases) {
    const utf8::Decoded d = utf8::DecodeAt(c.bytes, 0);
    EXPECT_EQ(U(d.codePoint), U(c.codePoint)) << c.bytes;
    EXPECT_EQ(d.length, c.length) << c.bytes;
    EXPECT_EQ(d.valid, c.valid) << c.bytes;
  }
}

TEST(Utf8, AppendEncodesEveryLength) {
  std::string out;
  for (const char32_t cp : {char32_t{'a'}, char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1F600}}) {
    utf8::Append(out, cp);
  }
  EXPECT_EQ(out, "aé€😀");
}

TEST(CaseFold, MatchesNamesTheWayWindowsDoes) {
  const std::pair<const char*, const char*> same[] = {
      {"alpha.dll", "ALPHA.DLL"}, {"ação.txt", "AÇÃO.TXT"}, {"ÿ", "Ÿ"},
      {"œuvre", "ŒUVRE"},         {"łódź", "ŁÓDŹ"},         {"ĳ", "Ĳ"},
      {"žluťoučký", "ŽLUŤOUČKÝ"}, {"\xE9", "\xE9"},
  };
  for (const auto& [a, b] : same) EXPECT_TRUE(casefold::EqualIgnoringCase(a, b)) << a;

  const std::pair<const char*, const char*> different[] = {
      {"a.dll", "b.dll"}, {"ß", "SS"}, {"÷", "×"}, {"\xE9", "\xC9"}, {"ı", "I"}, {"ab", "a"},
  };
  for (const auto& [a, b] : different) EXPECT_FALSE(casefold::EqualIgnoringCase(a, b)) << a;
}

TEST(Windows1252, ConvertsTheCharactersTheCodePageHas) {
  const std::pair<char32_t, int> cases[] = {
      {'A', 0x41},    {0xE7, 0xE7},   {0xA0, 0xA0},   {0x20AC, 0x80},
      {0x2026, 0x85}, {0x0178, 0x9F}, {0x0152, 0x8C}, {0x0081, 0x81},
  };
  for (const auto& [cp, byte] : cases) {
    ASSERT_TRUE(win1252::ByteOf(cp).has_value()) << std::hex << U(cp);
    EXPECT_EQ(*win1252::ByteOf(cp), byte) << std::hex << U(cp);
    EXPECT_EQ(U(win1252::CodePointOf(static_cast<unsigned char>(byte))), U(cp));
  }
  for (const char32_t missing : {char32_t{0x0100}, char32_t{0x4E2D}, char32_t{0xFFFD},
                                 char32_t{0x1F600}, char32_t{0x0080}}) {
    EXPECT_FALSE(win1252::ByteOf(missing).has_value()) << std::hex << U(missing);
  }
}

TEST(Windows1252, ConvertsWholeTexts) {
  EXPECT_EQ(win1252::ToUtf8("ATUALIZA\xC7\xC3O \x80"), "ATUALIZAÇÃO €");
  EXPECT_EQ(win1252::FromUtf8("ATUALIZAÇÃO € 中"), "ATUALIZA\xC7\xC3O \x80 ?");
  EXPECT_EQ(win1252::FromUtf8("a\xFF"
                              "b",
                              '_'),
            "a_b");
}

}  // namespace
