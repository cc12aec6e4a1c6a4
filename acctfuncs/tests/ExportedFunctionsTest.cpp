// The three exported functions, linked in, over the shared cases and the
// inputs that must never be read or written past.
#include "CaseChecks.h"
#include "Lumidra.h"

#include <gtest/gtest.h>

#include <string>

namespace lumidra::testing {
namespace {

using namespace std::string_view_literals;

const Functions kLinked{&PlnCtaFormat, &PlnCtaMain, &PlnCtaRoot};

TEST(PlnCtaFormat, WorkedExamples) { ExpectFormatCases(kLinked, cases::kFormatExamples); }
TEST(PlnCtaFormat, EdgeCases) { ExpectFormatCases(kLinked, cases::kFormatEdgeCases); }
TEST(PlnCtaMainAndRoot, WorkedExamples) { ExpectCutCases(kLinked, cases::kCutExamples); }
TEST(PlnCtaMainAndRoot, EdgeCases) { ExpectCutCases(kLinked, cases::kCutEdgeCases); }

TEST(PlnCtaFormat, CodeOfAHundredAndNineCharacters) {
  // The longest code a server passes: every byte of the buffer is in use.
  std::string text(109, '0');
  text.back() = '7';
  HeapText code(text, kFormatBufferSize);
  HeapText mask("9");
  ASSERT_EQ(PlnCtaFormat(code.data(), mask.data()), code.data());
  EXPECT_EQ(code.text(), "7");
}

TEST(NullPointers, GiveNullAndTouchNothing) {
  HeapText code("1.2", kFormatBufferSize);
  const std::string before(code.bytes());
  HeapText mask("9.99");
  EXPECT_EQ(PlnCtaFormat(nullptr, mask.data()), nullptr);
  EXPECT_EQ(PlnCtaFormat(code.data(), nullptr), nullptr);
  EXPECT_EQ(PlnCtaFormat(nullptr, nullptr), nullptr);
  EXPECT_EQ(code.bytes(), before);
  EXPECT_EQ(mask.text(), "9.99");
  EXPECT_EQ(PlnCtaMain(nullptr), nullptr);
  EXPECT_EQ(PlnCtaRoot(nullptr), nullptr);
}

TEST(PlnCtaMainAndRoot, HaveNoLimitOfLevelsOrLength) {
  std::string code;
  for (int level = 1; level <= 60; ++level) code += std::to_string(level * 1000003) + ".";
  code += "0000000000000000000000000000000000000001";
  const std::string parent = code.substr(0, code.rfind('.'));

  HeapText forMain(code);
  ASSERT_EQ(PlnCtaMain(forMain.data()), forMain.data());
  EXPECT_EQ(forMain.text(), parent);

  HeapText forRoot(code);
  ASSERT_EQ(PlnCtaRoot(forRoot.data()), forRoot.data());
  EXPECT_EQ(forRoot.text(), "1000003");
}

}  // namespace
}  // namespace lumidra::testing
