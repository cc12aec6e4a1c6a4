// Letter-case folding of file names, the way Windows compares them.
//
// Windows compares names by upper-casing both with its own table. This covers
// ASCII, Latin-1 and Latin Extended-A, which holds every letter of the names
// this system deals with (Portuguese included). Bytes that are not valid UTF-8
// are kept as they are, so such names only match themselves byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace casefold {

// The upper-case form of one character (itself when it has none in the table).
char32_t UpperOf(char32_t codePoint);

// A key of the name: two names differ only in letter case exactly when their
// keys are equal.
std::string FoldKey(std::string_view name);

// True when the names are equal without regard to letter case.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace casefold
