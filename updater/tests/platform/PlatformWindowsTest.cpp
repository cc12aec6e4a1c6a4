// What only the Windows platform layer has: file attributes, the shell's
// folder copy, names that the ANSI code page cannot spell, UTF-16 names, and
// the profile file read through Windows. The behaviour both platforms share
// is tested in PlatformTest.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Platform.h"
#include "TempTree.h"

namespace {

using platform::Path;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;
using testing_tree::WriteFile;

// Names with letters that Windows-1252 lacks, UTF-8.
#define NOT_ANSI_NAME "\xC5\x81\xC3\xB3\x64\xC5\xBA"  // "Łódź"
#define OTHER_NOT_ANSI_NAME "\xCE\xA9mega"               // "Ωmega"

Path U8(const std::string& utf8) { return platform::PathFromUtf8(utf8); }

void SetAttributes(const Path& path, DWORD attributes) {
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), attributes)) << ::GetLastError();
}

DWORD AttributesOf(const Path& path) { return ::GetFileAttributesW(path.c_str()); }

// Clears read-only marks so that the temporary folder can be removed.
void MakeWritable(const Path& path) { ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); }

// ---------------------------------------------------------------------------
// Attributes

TEST(WindowsListing, ReportsTheHiddenSystemAndDirectoryAttributes) {
  TempFolder dir;
  MakeTree(dir.path(), {{"plain.dll", ""}, {"hidden.dll", ""}, {"system.dll", ""},
                        {"readonly.dll", ""}, {"sub/", ""}, {"LEIAME", ""}});
  SetAttributes(dir / "hidden.dll", FILE_ATTRIBUTE_HIDDEN);
  SetAttributes(dir / "system.dll", FILE_ATTRIBUTE_SYSTEM);
  SetAttributes(dir / "readonly.dll", FILE_ATTRIBUTE_READONLY);
  struct Expected {
    const char* name;
    bool hidden, system, directory;
  };
  const Expected cases[] = {
      {"plain.dll", false, false, false}, {"hidden.dll", true, false, false},
      {"system.dll", false, true, false}, {"readonly.dll", false, false, false},
      {"sub", false, false, true},        {"LEIAME", false, false, false},  // no dot: "*.*" too
  };
  const auto entries = platform::ListFolder(dir.path());
  EXPECT_EQ(entries.size(), std::size(cases));
  for (const Expected& c : cases) {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
      return platform::DisplayText(entry.name) == c.name;
    });
    ASSERT_NE(found, entries.end()) << c.name;
    EXPECT_EQ(found->hidden, c.hidden) << c.name;
    EXPECT_EQ(found->system, c.system) << c.name;
    EXPECT_EQ(found->directory, c.directory) << c.name;
  }
  MakeWritable(dir / "readonly.dll");
}

TEST(WindowsSafeCopy, GivesTheCopyTheSourcesAttributesAsCopyFileDoes) {
  TempFolder dir;
  MakeTree(dir.path(), {{"release/a.dll", "new"}, {"target/a.dll", "old"}});
  SetAttributes(dir / "release/a.dll", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  const platform::Outcome outcome =
      platform::CopyFileReplacing(dir / "release/a.dll", dir / "target/a.dll");
  ASSERT_TRUE(outcome.ok) << outcome.reason;
  EXPECT_EQ(AttributesOf(dir / "target/a.dll") & FILE_ATTRIBUTE_READONLY,
            DWORD{FILE_ATTRIBUTE_READONLY});
  MakeWritable(dir / "release/a.dll");
  MakeWritable(dir / "target/a.dll");
  EXPECT_EQ(ReadTree(dir / "target"), (Tree{{"a.dll", "new"}}));
}

// A read-only installed file is not replaced, as CopyFile would not replace
// it, and no temporary file is left behind.
TEST(WindowsSafeCopy, ReadOnlyDestinationStaysAsItWas) {
  TempFolder dir;
  MakeTree(dir.path(), {{"release/a.dll", "new"}, {"target/a.dll", "old"}});
  SetAttributes(dir / "target/a.dll", FILE_ATTRIBUTE_READONLY);
  const platform::Outcome copied =
      platform::CopyFileReplacing(dir / "release/a.dll", dir / "target/a.dll");
  const platform::Outcome written = platform::WriteFileReplacing(dir / "target/a.dll", "text");
  EXPECT_FALSE(copied.ok);
  EXPECT_FALSE(copied.reason.empty());
  EXPECT_FALSE(written.ok);
  MakeWritable(dir / "target/a.dll");
  EXPECT_EQ(ReadTree(dir / "target"), (Tree{{"a.dll", "old"}}));
}

TEST(WindowsRemoveFile, LeavesAReadOnlyFile) {
  TempFolder dir;
  WriteFile(dir / "listaArqAutenticar.txt", "x");
  SetAttributes(dir / "listaArqAutenticar.txt", FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(platform::RemoveFile(dir / "listaArqAutenticar.txt"));
  MakeWritable(dir / "listaArqAutenticar.txt");
  EXPECT_TRUE(platform::IsFile(dir / "listaArqAutenticar.txt"));
}

// ---------------------------------------------------------------------------
// The shell's folder copy

TEST(WindowsShellCopyFolder, CopiesTheFolderWithEverythingInIt) {
  struct Case {
    const char* what;
    std::string from;
    std::string to;
    Tree before;
    Tree after;  // of the destination
  };
  const Tree dlls = {{"a.dll", "a"}, {"sub/", ""}, {"sub/b.dll", "b"}};
  const Case cases[] = {
      {"Windows-1252 names", "Ação/dlls", "Instalação/dlls",
       {{"Ação/dlls/a.dll", "a"}, {"Ação/dlls/sub/b.dll", "b"}, {"Instalação/", ""}}, dlls},
      {"names the ANSI code page lacks", NOT_ANSI_NAME "/dlls", OTHER_NOT_ANSI_NAME "/dlls",
       {{NOT_ANSI_NAME "/dlls/a.dll", "a"}, {NOT_ANSI_NAME "/dlls/sub/b.dll", "b"},
        {OTHER_NOT_ANSI_NAME "/", ""}},
       dlls},
      // The shell puts the copy inside a folder that exists already.
      {"existing destination folder", "release/dlls", "target/dlls",
       {{"release/dlls/a.dll", "a"}, {"release/dlls/sub/b.dll", "b"}, {"target/dlls/old.dll", "o"}},
       {{"old.dll", "o"}, {"dlls/", ""}, {"dlls/a.dll", "a"}, {"dlls/sub/", ""},
        {"dlls/sub/b.dll", "b"}}},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    MakeTree(dir.path(), c.before);
    EXPECT_TRUE(platform::ShellCopyFolder(dir / U8(c.from), dir / U8(c.to), nullptr).empty())
        << c.what;
    EXPECT_EQ(ReadTree(dir / U8(c.to)), c.after) << c.what;
  }
}

// In the ANSI code page a letter it lacks would become '?', a wildcard: the
// shell must not copy a folder whose name merely matches the mangled name.
TEST(WindowsShellCopyFolder, NeverCopiesAFolderThatOnlyMatchesAMangledName) {
  TempFolder dir;
  MakeTree(dir.path(), {{"Xmega/x.dll", "wrong"}, {"target/", ""}});
  platform::ShellCopyFolder(dir / U8(OTHER_NOT_ANSI_NAME), dir / "target/copy", nullptr);
  EXPECT_EQ(ReadTree(dir / "target"), (Tree{}));
}

// ---------------------------------------------------------------------------
// Names

TEST(WindowsNames, DriveRootOfTheProgramsFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"d:\\Release\\Pravex.exe", "d:\\"},
      {"C:/Release/Pravex.exe", "C:\\"},
      {"\\\\server\\share", "\\\\server\\share\\"},
      {"//server/share/release/Pravex.exe", "\\\\server\\share\\"},
      {"\\\\server", "\\"},
  };
  for (const auto& [file, root] : cases) {
    EXPECT_EQ(platform::DriveRootOf(file).native(), Path(root).native()) << file;
  }
}

TEST(WindowsNames, ShowsAnUnpairedSurrogateAsAReplacementCharacter) {
  const Path name(std::wstring{L'a', wchar_t(0xD800), L'b', wchar_t(0xD83D), wchar_t(0xDE00)});
  EXPECT_EQ(platform::DisplayText(name), "a\uFFFDb\U0001F600");
}

// ---------------------------------------------------------------------------
// The profile file

TEST(WindowsProfile, ReadsTheFileNamedWithoutAFolderInTheCurrentFolder) {
  TempFolder dir;
  WriteFile(dir / "PROGRAMA.INI", "[PROGRAMA]\nNome=F\n");
  wchar_t previous[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(::SetCurrentDirectoryW(dir.path().c_str()));
  const std::string value = platform::ReadProfileString("PROGRAMA.INI", "PROGRAMA", "Nome", "G");
  ::SetCurrentDirectoryW(previous);
  EXPECT_EQ(value, "F");
}

TEST(WindowsProfile, ReadsAFileInAFolderTheAnsiCodePageCannotSpell) {
  TempFolder dir;
  MakeTree(dir.path(), {{NOT_ANSI_NAME "/PROGRAMA.INI", "[programa]\nNOME = 'F'\n"}});
  const Path folder = dir / U8(NOT_ANSI_NAME);
  EXPECT_EQ(platform::ReadProfileString(folder / "PROGRAMA.INI", "PROGRAMA", "Nome", "G"), "F");
  EXPECT_EQ(platform::ReadProfileString(folder / "MISSING.INI", "PROGRAMA", "Nome", "G"), "G");
}

}  // namespace
