// Helpers of the Windows-only tests of the platform layer: names that the
// ANSI code page cannot spell, and file attributes.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Platform.h"

// Names with letters that Windows-1252 lacks, UTF-8.
#define NOT_ANSI_NAME "\xC5\x81\xC3\xB3\x64\xC5\xBA"  // "Łódź"
#define OTHER_NOT_ANSI_NAME "\xCE\xA9mega"            // "Ωmega"

namespace windows_test {

using platform::Path;

inline Path U8(const std::string& utf8) { return platform::PathFromUtf8(utf8); }

inline void SetAttributes(const Path& path, DWORD attributes) {
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), attributes)) << ::GetLastError();
}

inline DWORD AttributesOf(const Path& path) { return ::GetFileAttributesW(path.c_str()); }

// Clears read-only marks so that the temporary folder can be removed.
inline void MakeWritable(const Path& path) {
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace windows_test
