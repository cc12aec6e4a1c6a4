// Cases of the three exported functions with their expected results, shared
// by every test that calls the functions (directly, through the loaded
// library, or through a database server). A null expected result is nullptr.
#pragma once

#include <string_view>

namespace lumidra::cases {

using namespace std::string_view_literals;

struct FormatCase {
  std::string_view code;
  std::string_view mask;
  const char* result;
};

// A cut case also gives the whole buffer of the code (strlen + 1 bytes) as
// each function leaves it, embedded NULs included.
struct CutCase {
  std::string_view code;
  const char* main;
  std::string_view mainBuffer;
  const char* root;
  std::string_view rootBuffer;
};

// The tables keep their hand-made layout: one case a line.
// clang-format off
inline constexpr FormatCase kFormatExamples[] = {
    {"1.2.3", "9.99.999", "1.02.003"},
    {"1.01.003", "9.99.999", "1.01.003"},
    {"01.002", "9.99", "1.02"},
    {"1.2", "9.99.999", "1.02"},
    {"3", "9.99", "3"},
    {"12.345", "99.999", "12.345"},
    {"5.7", "9.09", "5.7"},
    {"1..2", "9.99.999", "1.02"},
    {"1.2.", "9.99", "1.02"},
    {"X1.2", "9.99", "1.02"},
    {"1-2.3", "99.9", "12.3"},
    {"1.0000000000002", "9.99", "1.02"},
    {"1.0.3", "9.99.999", "1"},
    {"1.0.0.4", "9.9.9.9", "1"},
    {"1.0", "9.0", "1"},
    {"1.2147483647", "9.2147483647", "1.2147483647"},
    {"1.2.3.4.5.6.7.8.9.10.11", "9.9.9.9.9.9.9.9.9.99.99", "1.2.3.4.5.6.7.8.9.10"},
    {"1.2.3", "9.99", nullptr},
    {"1.10", "9.9", nullptr},
    {"1.5", "9.0", nullptr},
    {"1.999", "9.99", nullptr},
    {"6", "5", nullptr},
    {"1.0.5", "9.9", nullptr},
    {"0.1", "9.9", nullptr},
    {"0", "9", nullptr},
    {"", "9.99", nullptr},
    {"ABC", "9.99", nullptr},
    {"1.2", "X.XX", nullptr},
    {"1.2", "", nullptr},
};

inline constexpr FormatCase kFormatEdgeCases[] = {
    // Extra levels of 0 beyond the mask do no harm; others break it.
    {"1.2.0", "9.9", "1.2"},
    {"1.2.0.0.3", "9.9", nullptr},
    // The result may be longer than the code given.
    {"1.2.3", "9.99999.99999", "1.00002.00003"},
    {"1.1.1.1.1.1.1.1.1.1", "1000000000.1000000000.1000000000.1000000000.1000000000."
                            "1000000000.1000000000.1000000000.1000000000.1000000000",
     "0000000001.0000000001.0000000001.0000000001.0000000001."
     "0000000001.0000000001.0000000001.0000000001.0000000001"},
    // Leading zeros of a mask group count neither for the width nor the limit.
    {"5", "09", "5"},
    {"10", "09", nullptr},
    {"7", "0009", "7"},
    // The eleventh and later groups of code and mask are never read.
    {"1.2.3.4.5.6.7.8.9.10.99", "9.9.9.9.9.9.9.9.9.99.9", "1.2.3.4.5.6.7.8.9.10"},
    {"1.2.3.4.5.6.7.8.9.1.99999999999", "9.9.9.9.9.9.9.9.9.9", "1.2.3.4.5.6.7.8.9.1"},
    // The largest level, and groups that no level can hold.
    {"2147483647", "2147483647", "2147483647"},
    {"1.2147483648", "9.9999999999", nullptr},
    {"1.2", "9.2147483648", nullptr},
    {"99999999999999999999.1", "9.9", nullptr},
    // Other characters neither count nor split a group, except as the last one.
    {" 1 . 2 ", "9.99", "1.02"},
    {"12x3", "9999", "0123"},
    {"1.2x", "9.99", "1.02"},
    {"\xE9" "1.\xE9" "2", "9.99", "1.02"},
    {"....", "9.9", nullptr},
};

inline constexpr CutCase kCutExamples[] = {
    {"1.2.3", "1.2", "1.2\0" "3\0"sv, "1", "1\0" "2.3\0"sv},
    {"1.2.3.", "1.2", "1.2\0" "3.\0"sv, "1", "1\0" "2.3\0\0"sv},
    {"1.2..", "1", "1\0" "2..\0"sv, "1", "1\0" "2\0\0\0"sv},
    {"01.002.0003", "01.002", "01.002\0" "0003\0"sv, "01", "01\0" "002.0003\0"sv},
    {"10.20", "10", "10\0" "20\0"sv, "10", "10\0" "20\0"sv},
    {"1.23", "1", "1\0" "23\0"sv, "1", "1\0" "23\0"sv},
    {"1..2", "1.", "1.\0" "2\0"sv, "1", "1\0" ".2\0"sv},
    {"1.2.3.4.5.6.7.8.9.10.11.12", "1.2.3.4.5.6.7.8.9.10.11",
     "1.2.3.4.5.6.7.8.9.10.11\0" "12\0"sv, "1", "1\0" "2.3.4.5.6.7.8.9.10.11.12\0"sv},
    {".5.6", "5", "5\0" "6\0\0"sv, "5", "5\0" "6\0\0"sv},
    {"A1.2", "1", "1\0" "2\0\0"sv, "1", "1\0" "2\0\0"sv},
    {"1.2x", "1", "1\0" "2\0\0"sv, "1", "1\0" "2\0\0"sv},
    {"1", nullptr, "\0\0"sv, nullptr, "1\0"sv},
    {"12", nullptr, "\0" "2\0"sv, nullptr, "12\0"sv},
    {"1.", nullptr, "\0.\0"sv, nullptr, "1\0\0"sv},
    {"", "", "\0"sv, nullptr, "\0"sv},
    {"ABC", "", "\0" "BC\0"sv, nullptr, "\0" "BC\0"sv},
};

inline constexpr CutCase kCutEdgeCases[] = {
    {"1.2.", "1", "1\0" "2.\0"sv, "1", "1\0" "2\0\0"sv},
    {"1.2.0", "1.2", "1.2\0" "0\0"sv, "1", "1\0" "2.0\0"sv},
    {"..", "", "\0.\0"sv, nullptr, "\0.\0"sv},
    {"1...", nullptr, "\0...\0"sv, nullptr, "1\0\0\0\0"sv},
    {" 1 . 2 ", "1", "1\0" "2\0" " 2 \0"sv, "1", "1\0" "2\0" " 2 \0"sv},
    {"\xE9" "1.\xE9" "2", "1", "1\0" "2\0" "2\0"sv, "1", "1\0" "2\0" "2\0"sv},
    {"123.456789012345678901234567890", "123", "123\0" "456789012345678901234567890\0"sv,
     "123", "123\0" "456789012345678901234567890\0"sv},
};
// clang-format on

}  // namespace lumidra::cases
