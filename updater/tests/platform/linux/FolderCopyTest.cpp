// The folder copy on Linux: special files and link loops left out, read-only
// files replaced as the shell's "yes to all" does, what cannot be copied.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform.h"
#include "TempTree.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using linux_test::MakeFifo;
using linux_test::SetMode;
using platform::Path;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;

TEST(ShellCopyFolder, LeavesOutSpecialFilesAndLinkLoops) {
  TempFolder dir;
  MakeTree(dir.path(), {{"dlls/a.dll", "a"}, {"dlls/sub/b.dll", "b"}});
  MakeFifo(dir / "dlls/fifo");
  fs::create_symlink("..", dir / "dlls/sub/loop");
  fs::create_symlink("a.dll", dir / "dlls/link.dll");
  const auto failures = platform::ShellCopyFolder(dir / "dlls", dir / "copy", nullptr);
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(ReadTree(dir / "copy"),
            (Tree{{"a.dll", "a"}, {"link.dll", "a"}, {"sub/", ""}, {"sub/b.dll", "b"}}));
}

// The shell's "yes to all" answers its question about a read-only file too.
TEST(ShellCopyFolder, ReplacesReadOnlyFilesAsTheShellDoes) {
  TempFolder dir;
  MakeTree(dir.path(), {{"dlls/a.dll", "new"}, {"copy/a.dll", "old"}});
  SetMode(dir / "copy/a.dll", 0444);
  EXPECT_TRUE(platform::ShellCopyFolder(dir / "dlls", dir / "copy", nullptr).empty());
  EXPECT_EQ(ReadTree(dir / "copy"), (Tree{{"a.dll", "new"}}));
}

TEST(ShellCopyFolder, ReportsWhatCannotBeCopied) {
  TempFolder dir;
  MakeTree(dir.path(), {{"dlls/a.dll", "a"}, {"dlls/sub/b.dll", "b"}, {"copy/sub", "a file"}});
  const auto failures = platform::ShellCopyFolder(dir / "dlls", dir / "copy", nullptr);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].relativePath, Path("sub"));
  EXPECT_FALSE(failures[0].reason.empty());
  EXPECT_EQ(ReadTree(dir / "copy"), (Tree{{"a.dll", "a"}, {"sub", "a file"}}));
}

}  // namespace
