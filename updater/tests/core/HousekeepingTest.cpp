// The housekeeping steps as target trees before and after. Every case works
// in one folder holding "release/" (the source folder) and "target/" (the
// installation).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Housekeeping.h"
#include "Platform.h"
#include "TempTree.h"

namespace {

using testing_tree::Tree;

enum class Step { MigrateOrderPad, CopyDlls, RemoveBackOffice, DeleteAuthenticationList };

struct Case {
  const char* what;
  Step step;
  Tree before;
  Tree after;
  std::vector<std::string> failedFiles = {};  // paths inside the release folder
};

std::vector<std::string> RunStep(Step step, const platform::Path& root) {
  const platform::Path source = platform::AsFolder(root / "release");
  const platform::Path target = platform::AsFolder(root / "target");
  std::vector<std::string> failed;
  switch (step) {
    case Step::MigrateOrderPad:
      core::MigrateOrderPadFiles(target);
      break;
    case Step::CopyDlls:
      for (const auto& failure : core::CopyDllsFolder(source, target, nullptr)) {
        EXPECT_FALSE(failure.reason.empty());
        failed.push_back(failure.relativePath.generic_string());
      }
      break;
    case Step::RemoveBackOffice:
      core::RemoveBackOfficePrograms(target);
      break;
    case Step::DeleteAuthenticationList:
      core::DeleteAuthenticationList(target);
      break;
  }
  return failed;
}

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    testing_tree::TempFolder root;
    testing_tree::MakeTree(root.path(), c.before);
    EXPECT_EQ(RunStep(c.step, root.path()), c.failedFiles) << c.what;
    EXPECT_EQ(testing_tree::ReadTree(root.path()), c.after) << c.what;
  }
}

// The case tables keep their hand-made layout: a case's files grouped by line.
// clang-format off
TEST(Housekeeping, OrderPadMigration) {
  RunCases({
      {"the three order-pad files", Step::MigrateOrderPad,
       {{"target/orderpad.exe", "exe"}, {"target/ORDERPAD.INI", "ini"},
        {"target/MsgOrderpad.txt", "msg"}, {"target/other.exe", "x"}},
       {{"target/", ""}, {"target/PRESALE.INI", "ini"}, {"target/MsgPresale.txt", "msg"},
        {"target/other.exe", "x"}}},
      {"ORDERPAD.INI beside PRESALE.INI", Step::MigrateOrderPad,
       {{"target/ORDERPAD.INI", "old"}, {"target/PRESALE.INI", "new"}},
       {{"target/", ""}, {"target/ORDERPAD.INI", "old"}, {"target/PRESALE.INI", "new"}}},
      {"only MsgOrderpad.txt", Step::MigrateOrderPad,
       {{"target/MsgOrderpad.txt", "msg"}},
       {{"target/", ""}, {"target/MsgPresale.txt", "msg"}}},
      {"other letter cases", Step::MigrateOrderPad,
       {{"target/OrderPad.EXE", "exe"}, {"target/orderpad.ini", "ini"},
        {"target/MSGORDERPAD.TXT", "msg"}},
       {{"target/", ""}, {"target/PRESALE.INI", "ini"}, {"target/MsgPresale.txt", "msg"}}},
      {"new name taken in another letter case", Step::MigrateOrderPad,
       {{"target/ORDERPAD.INI", "old"}, {"target/presale.ini", "new"},
        {"target/MsgOrderpad.txt", "msg"}, {"target/MSGPRESALE.TXT", "kept"}},
       {{"target/", ""}, {"target/ORDERPAD.INI", "old"}, {"target/presale.ini", "new"},
        {"target/MsgOrderpad.txt", "msg"}, {"target/MSGPRESALE.TXT", "kept"}}},
      {"a folder of the program's name stays", Step::MigrateOrderPad,
       {{"target/orderpad.exe/", ""}},
       {{"target/", ""}, {"target/orderpad.exe/", ""}}},
      {"nothing to migrate", Step::MigrateOrderPad, {{"target/", ""}}, {{"target/", ""}}},
  });
}

TEST(Housekeeping, BackOfficeRemovalAndAuthenticationList) {
  RunCases({
      {"some back-office programs, in several letter cases", Step::RemoveBackOffice,
       {{"target/ledgerexport.exe", ""}, {"target/STOCKREPORT.EXE", ""},
        {"target/PriceTable.exe", ""}, {"target/keep.exe", "k"}},
       {{"target/", ""}, {"target/keep.exe", "k"}}},
      {"all five", Step::RemoveBackOffice,
       {{"target/ledgerexport.exe", ""}, {"target/stockreport.exe", ""},
        {"target/managerdesk.exe", ""}, {"target/taxfilegen.exe", ""},
        {"target/pricetable.exe", ""}},
       {{"target/", ""}}},
      {"authentication list", Step::DeleteAuthenticationList,
       {{"target/ListaArqAutenticar.TXT", "old"}, {"release/listaArqAutenticar.txt", "new"}},
       {{"target/", ""}, {"release/", ""}, {"release/listaArqAutenticar.txt", "new"}}},
      {"no authentication list", Step::DeleteAuthenticationList,
       {{"target/other.txt", "x"}},
       {{"target/", ""}, {"target/other.txt", "x"}}},
  });
}

TEST(Housekeeping, DllsFolderCopy) {
  RunCases({
      {"nested subfolders into a new folder", Step::CopyDlls,
       {{"release/dlls/a.dll", "a"}, {"release/dlls/sub/b.dll", "b"},
        {"release/dlls/sub/deeper/c.dll", "c"}, {"target/", ""}},
       {{"release/", ""}, {"release/dlls/", ""}, {"release/dlls/a.dll", "a"},
        {"release/dlls/sub/", ""}, {"release/dlls/sub/b.dll", "b"},
        {"release/dlls/sub/deeper/", ""}, {"release/dlls/sub/deeper/c.dll", "c"},
        {"target/", ""}, {"target/dlls/", ""}, {"target/dlls/a.dll", "a"},
        {"target/dlls/sub/", ""}, {"target/dlls/sub/b.dll", "b"},
        {"target/dlls/sub/deeper/", ""}, {"target/dlls/sub/deeper/c.dll", "c"}}},
      {"none in the release", Step::CopyDlls,
       {{"release/app.exe", "x"}, {"target/dlls/old.dll", "old"}},
       {{"release/", ""}, {"release/app.exe", "x"}, {"target/", ""}, {"target/dlls/", ""},
        {"target/dlls/old.dll", "old"}}},
  });
}

// The Windows shell nests a copy into an existing folder and reports nothing;
// merging and reporting are the Linux folder copy's.
#ifndef _WIN32
TEST(Housekeeping, DllsFolderCopyMergesAndReports) {
  RunCases({
      {"existing folder with older and extra files, other letter case", Step::CopyDlls,
       {{"release/dlls/a.dll", "new a"}, {"release/dlls/sub/b.dll", "new b"},
        {"target/DLLS/A.DLL", "old a"}, {"target/DLLS/extra.dll", "extra"},
        {"target/DLLS/Sub/b.dll", "old b"}},
       {{"release/", ""}, {"release/dlls/", ""}, {"release/dlls/a.dll", "new a"},
        {"release/dlls/sub/", ""}, {"release/dlls/sub/b.dll", "new b"},
        {"target/", ""}, {"target/DLLS/", ""}, {"target/DLLS/A.DLL", "new a"},
        {"target/DLLS/extra.dll", "extra"}, {"target/DLLS/Sub/", ""},
        {"target/DLLS/Sub/b.dll", "new b"}}},
      {"a file that cannot be copied", Step::CopyDlls,
       {{"release/dlls/a.dll", "a"}, {"release/dlls/sub/bad.dll", "new"},
        {"release/dlls/sub/good.dll", "good"}, {"target/dlls/sub/bad.dll/", ""}},
       {{"release/", ""}, {"release/dlls/", ""}, {"release/dlls/a.dll", "a"},
        {"release/dlls/sub/", ""}, {"release/dlls/sub/bad.dll", "new"},
        {"release/dlls/sub/good.dll", "good"}, {"target/", ""}, {"target/dlls/", ""},
        {"target/dlls/a.dll", "a"}, {"target/dlls/sub/", ""}, {"target/dlls/sub/bad.dll/", ""},
        {"target/dlls/sub/good.dll", "good"}},
       {"dlls/sub/bad.dll"}},
  });
}
// clang-format on
#endif

}  // namespace
