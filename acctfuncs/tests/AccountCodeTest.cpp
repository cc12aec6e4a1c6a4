// The internal pieces on their own: filter, parser and the digit writer.
#include "AccountCode.h"
#include "HeapText.h"
#include "LevelScan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace lumidra {
namespace {

using namespace std::string_view_literals;
using testing::HeapText;

struct FilterCase {
  std::string_view text;
  std::string_view buffer;  // all bytes after filtering
};

TEST(KeepDigitsAndDots, FiltersInPlaceAndLeavesTheBytesBehind) {
  const FilterCase cases[] = {
      {"1.02.003", "1.02.003\0"sv},
      {"..1.2",
       "1.2\0"
       "2\0"sv},
      {"A1 .-2x",
       "1.2\0"
       "-2x\0"sv},
      {"1..2.", "1..2.\0"sv},
      {"\xE9\x80"
       "7",
       "7\0"
       "7\0"sv},
      {"ABC",
       "\0"
       "BC\0"sv},
      {"...", "\0..\0"sv},
      {"", "\0"sv},
  };
  for (const auto& c : cases) {
    HeapText text(c.text);
    EXPECT_EQ(KeepDigitsAndDots(text.data()), text.data());
    EXPECT_EQ(text.bytes(), c.buffer) << "text: " << c.text;
  }
}

struct ParseCase {
  const char* text;
  LevelVector levels;
};

TEST(ParseLevels, ReadsUpToTenGroups) {
  const ParseCase cases[] = {
      {"1.02.003", {1, 2, 3}},
      {"", {}},
      {"ABC", {}},
      {"..1..2..", {1, 2}},
      {"1-2.3", {12, 3}},
      {"1.2x", {1, 2}},
      {"x1.2x3", {1, 23}},
      {"0.0.7", {0, 0, 7}},
      {"0001.0000000000002", {1, 2}},
      {"2147483647.0", {2147483647, 0}},
      {"1.2.3.4.5.6.7.8.9.10.11.12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"1.2.3.4.5.6.7.8.9.10.99999999999", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const auto& c : cases) {
    LevelVector levels;
    levels.fill(-1);
    ASSERT_TRUE(ParseLevels(c.text, levels)) << c.text;
    EXPECT_EQ(levels, c.levels) << "text: " << c.text;
  }
}

TEST(ParseLevels, RefusesAGroupNoLevelCanHold) {
  for (const char* text : {"2147483648", "1.2147483648", "1.99999999999999999999999",
                           "1.2.3.4.5.6.7.8.9.3000000000", "4294967297x"}) {
    LevelVector levels;
    EXPECT_FALSE(ParseLevels(text, levels)) << text;
  }
}

TEST(ParseLevels, LeavesTheTextAlone) {
  HeapText text("x1.2");
  LevelVector levels;
  ParseLevels(text.data(), levels);
  EXPECT_EQ(text.bytes(), "x1.2\0"sv);
}

// The digit writer that PlnCtaFormat uses: exactly width characters, zeros on
// the left, nothing written past them. PlnCtaFormat only asks for a width at
// least the value's number of digits.
TEST(WriteDigits, PadsWithZerosToTheWidth) {
  struct Case {
    std::uint32_t value;
    unsigned width;
    std::string_view text;
  };
  const Case cases[] = {
      {3, 3, "003"},         {3, 1, "3"},
      {0, 1, "0"},           {0, 3, "000"},
      {45, 2, "45"},         {99, 3, "099"},
      {100, 3, "100"},       {10, 5, "00010"},
      {1, 10, "0000000001"}, {2147483647, 10, "2147483647"},
  };
  for (const auto& c : cases) {
    constexpr std::size_t kRoom = 12;
    HeapText out("", kRoom);
    std::memset(out.data(), '#', kRoom);
    EXPECT_EQ(scan::WriteDigits(c.value, c.width, out.data()), out.data() + c.width);
    EXPECT_EQ(out.bytes().substr(0, c.width), c.text) << c.value << " width " << c.width;
    EXPECT_EQ(out.bytes().substr(c.width).find_first_not_of('#'), std::string_view::npos)
        << "written past the width: " << c.value << " width " << c.width;
  }
}

TEST(DigitCount, CountsTheDecimalDigits) {
  const std::pair<std::uint32_t, unsigned> cases[] = {
      {0, 1},   {9, 1},         {10, 2},          {99, 2},
      {100, 3}, {999999999, 9}, {1000000000, 10}, {2147483647, 10}};
  for (const auto& [value, digits] : cases) EXPECT_EQ(scan::DigitCount(value), digits) << value;
}

scan::Levels LevelsOf(std::initializer_list<std::uint32_t> values) {
  scan::Levels levels;
  for (std::uint32_t value : values) levels.value[levels.count++] = value;
  return levels;
}

// FitsMask decides, and WriteFitting writes what PlnCtaFormat returns.
TEST(WriteFitting, WritesTheCodeToTheMaskWidths) {
  struct Case {
    scan::Levels code;
    scan::Levels mask;
    const char* text;  // nullptr: the code does not fit the mask
  };
  constexpr std::uint32_t L = 2147483647;
  const Case cases[] = {
      {LevelsOf({1, 2, 3}), LevelsOf({9, 99, 999}), "1.02.003"},
      {LevelsOf({1, 2}), LevelsOf({9, 99, 999}), "1.02"},
      {LevelsOf({1, 0, 3}), LevelsOf({9, 99, 999}), "1"},
      {LevelsOf({1, 2, 3}), LevelsOf({9, 99}), nullptr},
      {LevelsOf({0, 1}), LevelsOf({9, 9}), nullptr},
      {LevelsOf({}), LevelsOf({9, 9}), nullptr},
      {LevelsOf({5, 7}), LevelsOf({9, 9}), "5.7"},
      {LevelsOf({1, 0}), LevelsOf({9, 0}), "1"},
      {LevelsOf({1, 5}), LevelsOf({9, 0}), nullptr},
      {LevelsOf({1, 2, 0, 0}), LevelsOf({9, 9}), "1.2"},
      {LevelsOf({3}), LevelsOf({0}), nullptr},
      {LevelsOf({L, L, L, L, L, L, L, L, L, L}), LevelsOf({L, L, L, L, L, L, L, L, L, L}),
       "2147483647.2147483647.2147483647.2147483647.2147483647."
       "2147483647.2147483647.2147483647.2147483647.2147483647"},
  };
  for (const auto& c : cases) {
    const bool fits = scan::FitsMask(c.code, c.mask);
    EXPECT_EQ(fits, c.text != nullptr) << (c.text == nullptr ? "(null)" : c.text);
    if (!fits || c.text == nullptr) continue;
    HeapText out("", kFormatBufferSize);
    const char* end = scan::WriteFitting(c.code, c.mask, out.data());
    EXPECT_EQ(out.text(), c.text);
    EXPECT_EQ(end, out.data() + std::strlen(c.text));
  }
}

}  // namespace
}  // namespace lumidra
