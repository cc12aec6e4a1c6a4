// Files and folders on Windows: the attributes in the listing, a read-only
// file that stays.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "Platform.h"
#include "TempTree.h"
#include "TestSupport.h"

namespace {

using platform::Path;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;
using testing_tree::WriteFile;
using windows_test::MakeWritable;
using windows_test::SetAttributes;

TEST(WindowsListing, ReportsTheHiddenSystemAndDirectoryAttributes) {
  TempFolder dir;
  MakeTree(dir.path(), {{"plain.dll", ""},
                        {"hidden.dll", ""},
                        {"system.dll", ""},
                        {"readonly.dll", ""},
                        {"sub/", ""},
                        {"LEIAME", ""}});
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
  const auto entries = platform::ListFolder(dir.path()).entries;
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

TEST(WindowsRemoveFile, LeavesAReadOnlyFile) {
  TempFolder dir;
  WriteFile(dir / "listaArqAutenticar.txt", "x");
  SetAttributes(dir / "listaArqAutenticar.txt", FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(platform::RemoveFile(dir / "listaArqAutenticar.txt"));
  MakeWritable(dir / "listaArqAutenticar.txt");
  EXPECT_TRUE(platform::IsFile(dir / "listaArqAutenticar.txt"));
}

}  // namespace
