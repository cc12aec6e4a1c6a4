#include "PlatformTestSupport.h"

namespace platform_test {

using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;

const platform::FolderEntry* FindEntry(const std::vector<platform::FolderEntry>& entries,
                                       const std::string& name) {
  for (const auto& entry : entries) {
    if (platform::DisplayText(entry.name) == name) return &entry;
  }
  return nullptr;
}

void ExpectRenamesNeverReplace() {
  struct Case {
    const char* what;
    Tree before;
    const char* from;
    const char* to;
    bool renamed;
    Tree after;
  };
  const Case cases[] = {
      {"free name",
       {{"ORDERPAD.INI", "o"}},
       "ORDERPAD.INI",
       "PRESALE.INI",
       true,
       {{"PRESALE.INI", "o"}}},
      {"name taken",
       {{"ORDERPAD.INI", "o"}, {"PRESALE.INI", "p"}},
       "ORDERPAD.INI",
       "PRESALE.INI",
       false,
       {{"ORDERPAD.INI", "o"}, {"PRESALE.INI", "p"}}},
      {"name taken in other case",
       {{"ORDERPAD.INI", "o"}, {"presale.ini", "p"}},
       "ORDERPAD.INI",
       "PRESALE.INI",
       false,
       {{"ORDERPAD.INI", "o"}, {"presale.ini", "p"}}},
      {"folder takes the name",
       {{"a.txt", "a"}, {"B.TXT/", ""}},
       "a.txt",
       "b.txt",
       false,
       {{"a.txt", "a"}, {"B.TXT/", ""}}},
      {"source missing", {{"other", "x"}}, "ORDERPAD.INI", "PRESALE.INI", false, {{"other", "x"}}},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    MakeTree(dir.path(), c.before);
    EXPECT_EQ(platform::RenameNoReplace(dir / c.from, dir / c.to), c.renamed) << c.what;
    EXPECT_EQ(ReadTree(dir.path()), c.after) << c.what;
  }
}

}  // namespace platform_test
