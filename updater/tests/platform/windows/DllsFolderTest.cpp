// The shell's folder copy when the release has no dlls folder to copy: the
// shell is not called (without FOF_NOERRORUI it would answer a missing source
// with its own error box), nothing is made and nothing is reported.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include "Platform.h"
#include "ShellCalls.h"
#include "TempTree.h"

namespace {

namespace windows_detail = platform::windows_detail;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;

int shellCalls = 0;

// A shell that fails as Windows does for a source that does not exist.
template <typename Operation>
int WINAPI CountedShellFileOperation(Operation*) {
  ++shellCalls;
  return 0x402;
}

TEST(DllsFolder, AReleaseWithoutOneNeverCallsTheShell) {
  struct Case {
    const char* what;
    Tree before;
  };
  const Case cases[] = {
      {"no dlls in the release", {{"release/a.dll", "a"}, {"target/", ""}}},
      {"a file named dlls", {{"release/dlls", "not a folder"}, {"target/", ""}}},
      {"no release folder at all", {{"target/", ""}}},
  };
  const windows_detail::ShellCalls saved = windows_detail::ShellCallsInUse();
  windows_detail::ShellCallsInUse() = {&CountedShellFileOperation<SHFILEOPSTRUCTA>,
                                       &CountedShellFileOperation<SHFILEOPSTRUCTW>};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    MakeTree(dir.path(), c.before);
    shellCalls = 0;
    EXPECT_TRUE(
        platform::ShellCopyFolder(dir / "release/dlls", dir / "target/dlls", nullptr).empty());
    EXPECT_EQ(shellCalls, 0);
    EXPECT_EQ(ReadTree(dir / "target"), Tree{});
  }
  // A release dlls with a file in it is still the shell's to copy.
  TempFolder dir;
  MakeTree(dir.path(), {{"release/dlls/a.dll", "a"}, {"target/", ""}});
  shellCalls = 0;
  EXPECT_EQ(platform::ShellCopyFolder(dir / "release/dlls", dir / "target/dlls", nullptr).size(),
            1u);
  EXPECT_EQ(shellCalls, 1);
  windows_detail::ShellCallsInUse() = saved;
}

}  // namespace
