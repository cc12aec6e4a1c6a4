// The internal pieces on their own: filter, parser, padding and formatter.
#include "AccountCode.h"
#include "HeapText.h"

#include <gtest/gtest.h>

#include <string>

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
      {"..1.2", "1.2\0" "2\0"sv},
      {"A1 .-2x", "1.2\0" "-2x\0"sv},
      {"1..2.", "1..2.\0"sv},
      {"\xE9\x80" "7", "7\0" "7\0"sv},
      {"ABC", "\0" "BC\0"sv},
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

TEST(PadLevel, PadsWithZerosToTheWidth) {
  struct Case {
    std::int32_t value;
    std::size_t width;
    std::string_view text;
  };
  const Case cases[] = {
      {3, 3, "003"},       {3, 1, "3"},          {0, 1, "0"},
      {0, 3, "000"},       {45, 0, "45"},        {123, 2, "123"},
      {2147483647, 10, "2147483647"},           {1, 10, "0000000001"},
      {7, 40, "0000000007"},                    {-5, 2, "00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadLevel(c.value, c.width).view(), c.text) << c.value << " width " << c.width;
  }
}

TEST(FormatLevels, WritesTheCodeToTheMaskWidths) {
  struct Case {
    LevelVector code;
    LevelVector mask;
    std::string_view text;
  };
  const Case cases[] = {
      {{1, 2, 3}, {9, 99, 999}, "1.02.003"},
      {{1, 2}, {9, 99, 999}, "1.02"},
      {{1, 0, 3}, {9, 99, 999}, "1"},
      {{1, 2, 3}, {9, 99}, ""},
      {{0, 1}, {9, 9}, ""},
      {{}, {9, 9}, ""},
      {{5, 7}, {9, 9}, "5.7"},
      {{1, 0}, {9, 0}, "1"},
      {{1, 5}, {9, 0}, ""},
      {{2147483647, 2147483647, 2147483647, 2147483647, 2147483647, 2147483647, 2147483647,
        2147483647, 2147483647, 2147483647},
       {2147483647, 2147483647, 2147483647, 2147483647, 2147483647, 2147483647, 2147483647,
        2147483647, 2147483647, 2147483647},
       "2147483647.2147483647.2147483647.2147483647.2147483647."
       "2147483647.2147483647.2147483647.2147483647.2147483647"},
  };
  for (const auto& c : cases) {
    const FormattedCode text = FormatLevels(c.code, c.mask);
    EXPECT_EQ(text.view(), c.text);
    EXPECT_EQ(text.chars[text.length], '\0');
  }
}

}  // namespace
}  // namespace lumidra
