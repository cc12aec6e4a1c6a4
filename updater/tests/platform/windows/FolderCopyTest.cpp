// The shell's folder copy on Windows: Windows-1252 names and names the ANSI
// code page lacks, an existing destination, the installed folder made first,
// the shell's result as the reason (through the seam of ShellCalls.h), and
// no copy of a folder that only matches a mangled name.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Platform.h"
#include "ShellCalls.h"
#include "TempTree.h"
#include "TestSupport.h"
#include "Text.h"

namespace {

using platform::Path;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;
using windows_test::U8;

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
      {"Windows-1252 names",
       "Ação/dlls",
       "Instalação/dlls",
       {{"Ação/dlls/a.dll", "a"}, {"Ação/dlls/sub/b.dll", "b"}, {"Instalação/", ""}},
       dlls},
      {"names the ANSI code page lacks",
       NOT_ANSI_NAME "/dlls",
       OTHER_NOT_ANSI_NAME "/dlls",
       {{NOT_ANSI_NAME "/dlls/a.dll", "a"},
        {NOT_ANSI_NAME "/dlls/sub/b.dll", "b"},
        {OTHER_NOT_ANSI_NAME "/", ""}},
       dlls},
      {"existing destination folder",
       "release/dlls",
       "target/dlls",
       {{"release/dlls/a.dll", "a"}, {"release/dlls/sub/b.dll", "b"}, {"target/dlls/old.dll", "o"}},
       {{"old.dll", "o"}, {"a.dll", "a"}, {"sub/", ""}, {"sub/b.dll", "b"}}},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    MakeTree(dir.path(), c.before);
    EXPECT_TRUE(platform::ShellCopyFolder(dir / U8(c.from), dir / U8(c.to), nullptr).empty())
        << c.what;
    EXPECT_EQ(ReadTree(dir / U8(c.to)), c.after) << c.what;
  }
}

// The shell's own code, not a Win32 error text, and one failure for the whole
// folder, which the run counts among the files not copied.
// A source file that another program holds open without sharing makes the
// copy fail (Wine's shell then ends with 1223 and reports an abort).
// The installed dlls is made before the shell is asked (given one file and a
// missing destination, the shell would copy the file to that name). When it
// cannot be made, that is the one failure, with the system's reason.
TEST(WindowsShellCopyFolder, AnInstalledDllsThatCannotBeMadeIsOneFailure) {
  TempFolder dir;
  MakeTree(dir.path(), {{"release/dlls/a.dll", "a"}});
  const auto failures =
      platform::ShellCopyFolder(dir / "release/dlls", dir / "missing/dlls", nullptr);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].relativePath.empty());
  EXPECT_EQ(failures[0].reason, platform::windows_detail::ReasonOf(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// A shell that hands back a chosen result, for what only real Windows returns.
struct FakeShellAnswer {
  int result = 0;
  bool aborted = false;
  int calls = 0;
} fakeShell;

template <typename Operation>
int WINAPI FakeShellFileOperation(Operation* operation) {
  ++fakeShell.calls;
  operation->fAnyOperationsAborted = fakeShell.aborted ? TRUE : FALSE;
  return fakeShell.result;
}

// Puts the fake in place of both forms of the shell call for the life of the object.
class FakeShell {
 public:
  FakeShell() : saved_(platform::windows_detail::ShellCallsInUse()) {
    platform::windows_detail::ShellCallsInUse() = {&FakeShellFileOperation<SHFILEOPSTRUCTA>,
                                                   &FakeShellFileOperation<SHFILEOPSTRUCTW>};
  }
  ~FakeShell() { platform::windows_detail::ShellCallsInUse() = saved_; }
  FakeShell(const FakeShell&) = delete;
  FakeShell& operator=(const FakeShell&) = delete;

 private:
  platform::windows_detail::ShellCalls saved_;
};

// Wine's shell either aborts or returns 0; Windows also returns a code with
// the aborted flag clear. Every failure is one for the folder, with the code
// in hexadecimal as Windows documents the shell's codes; a cancel says so.
TEST(WindowsShellCopyFolder, TheShellsResultGivesTheReason) {
  struct Case {
    int result;
    bool aborted;
    const char* reason;  // nullptr: no failure
  };
  const Case cases[] = {
      {0, false, nullptr},
      {0x7C, false, "a cópia de pastas do Windows terminou com o código 0x7C"},
      {0x10074, false, "a cópia de pastas do Windows terminou com o código 0x10074"},
      {0x75, false, "a cópia de pastas do Windows foi cancelada (código 0x75)"},
      {ERROR_CANCELLED, true, "a cópia de pastas do Windows foi cancelada (código 0x4C7)"},
      {0, true, "a cópia de pastas do Windows foi interrompida"},
  };
  TempFolder dir;
  MakeTree(dir.path(), {{"release/dlls/a.dll", "a"}, {"release/empty/", ""}, {"target/", ""}});
  const FakeShell shell;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    fakeShell = {c.result, c.aborted, 0};
    const auto failures =
        platform::ShellCopyFolder(dir / "release/dlls", dir / "target/dlls", nullptr);
    EXPECT_EQ(fakeShell.calls, 1);
    if (c.reason == nullptr) {
      EXPECT_TRUE(failures.empty());
      continue;
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].relativePath.empty());
    EXPECT_EQ(failures[0].reason, c.reason);
  }
  // An empty folder is not handed to the shell as a wildcard that matches nothing.
  fakeShell = {0x7C, false, 0};
  EXPECT_TRUE(
      platform::ShellCopyFolder(dir / "release/empty", dir / "target/empty", nullptr).empty());
  EXPECT_EQ(fakeShell.calls, 0);
}

// In the ANSI code page a letter it lacks would become '?', a wildcard: the
// shell must not copy a folder whose name merely matches the mangled name.
TEST(WindowsShellCopyFolder, NeverCopiesAFolderThatOnlyMatchesAMangledName) {
  TempFolder dir;
  MakeTree(dir.path(), {{"Xmega/x.dll", "wrong"}, {"target/", ""}});
  platform::ShellCopyFolder(dir / U8(OTHER_NOT_ANSI_NAME), dir / "target/copy", nullptr);
  EXPECT_EQ(ReadTree(dir / "target"), (Tree{}));
}

}  // namespace
