// A release file that is itself read-only (burned on a CD, copied from an
// ISO, protected on the server) is installed writable, so that the next
// release can replace it; a file made read-only in the installation stays
// refused (PlatformTest.cpp). Both platforms: the read-only attribute on
// Windows, the owner's write permission on Linux.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform.h"
#include "TempTree.h"

namespace {

namespace fs = std::filesystem;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;
using testing_tree::WriteFile;

constexpr fs::perms kWriteBits =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

fs::perms PermissionsOf(const fs::path& path) {
  return fs::status(path).permissions() & fs::perms::all;
}

void MakeReadOnly(const fs::path& path) {
  fs::permissions(path, kWriteBits, fs::perm_options::remove);
}

TEST(ReadOnlyRelease, IsInstalledWritableAndUpdatedByTheNextRelease) {
  TempFolder dir;
  MakeTree(dir.path(), {{"release/a.dll", "first"}, {"target/", ""}});
  MakeReadOnly(dir / "release/a.dll");
  const platform::Outcome installed =
      platform::CopyFileReplacing(dir / "release/a.dll", dir / "target/a.dll");
  ASSERT_TRUE(installed.ok) << installed.reason;
  EXPECT_NE(PermissionsOf(dir / "target/a.dll") & fs::perms::owner_write, fs::perms::none);

  // The next release, read-only as well.
  fs::permissions(dir / "release/a.dll", fs::perms::owner_write, fs::perm_options::add);
  WriteFile(dir / "release/a.dll", "second");
  MakeReadOnly(dir / "release/a.dll");
  const platform::Outcome updated =
      platform::CopyFileReplacing(dir / "release/a.dll", dir / "target/a.dll");
  EXPECT_TRUE(updated.ok) << updated.reason;
  EXPECT_EQ(ReadTree(dir / "target"), (Tree{{"a.dll", "second"}}));
  fs::permissions(dir / "release/a.dll", fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
