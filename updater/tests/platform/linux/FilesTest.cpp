// Files and folders on Linux: case-blind resolution among entries that
// differ in letter case and in bytes, special entries and links in the
// listing, a folder without read permission, the rename's letter-case change
// and its fallback where the file system cannot rename without replacing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <string>

#include "Platform.h"
#include "PlatformTestSupport.h"
#include "TempTree.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using linux_test::MakeFifo;
using linux_test::MakeSocket;
using linux_test::ReplacedKernelCall;
using linux_test::SetMode;
using linux_test::WithoutPrivileges;
using platform::Path;
using platform_test::FindEntry;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;
using testing_tree::WriteFile;

TEST(ResolveCaseBlind, ExactMatchWinsThenTheLowestBytes) {
  TempFolder dir;
  MakeTree(dir.path(), {{"alpha.DLL", ""}, {"ALPHA.dll", ""}, {"Alpha.Dll", ""}});
  EXPECT_EQ(platform::ResolveCaseBlind(dir.path(), "alpha.DLL"), dir / "alpha.DLL");
  EXPECT_EQ(platform::ResolveCaseBlind(dir.path(), "ALPHA.DLL"), dir / "ALPHA.dll");
}

TEST(ResolveCaseBlind, NamesThatAreNotUtf8MatchOnlyThemselves) {
  TempFolder dir;
  WriteFile(dir / "caf\xC9.txt", "");  // Latin-1 É: not UTF-8
  EXPECT_EQ(platform::ResolveCaseBlind(dir.path(), "CAF\xC9.TXT"), dir / "caf\xC9.txt");
  EXPECT_EQ(platform::ResolveCaseBlind(dir.path(), "caf\xE9.txt"), dir / "caf\xE9.txt");
}

// The reason of a folder that cannot be listed, and one that can be passed
// but not read: its files can be opened, not listed.
TEST(Listing, ReportsWhyAFolderCannotBeListed) {
  TempFolder dir;
  MakeTree(dir.path(), {{"unreadable/a.dll", "x"}});
  const platform::FolderListing missing = platform::ListFolder(dir / "missing");
  EXPECT_EQ(missing.outcome.reason, std::strerror(ENOENT));
  SetMode(dir / "unreadable", 0311);
  const platform::Outcome unreadable = WithoutPrivileges([&] {
    if (!platform::ListFolder(dir.path()).outcome.ok) return platform::Outcome{true, "no access"};
    const platform::FolderListing listing = platform::ListFolder(dir / "unreadable");
    return listing.entries.empty() ? listing.outcome : platform::Outcome{true, "entries listed"};
  });
  SetMode(dir / "unreadable", 0755);
  EXPECT_FALSE(unreadable.ok) << unreadable.reason;
  EXPECT_EQ(unreadable.reason, std::strerror(EACCES));
}

TEST(Listing, SpecialEntriesAreSystemAndLinksCountAsTheirTargets) {
  TempFolder dir;
  MakeTree(dir.path(), {{"file.txt", "x"}, {"folder/", ""}});
  MakeFifo(dir / "fifo");
  MakeSocket(dir / "socket");
  fs::create_symlink("file.txt", dir / "link-to-file");
  fs::create_symlink("folder", dir / "link-to-folder");
  fs::create_symlink("nowhere", dir / "broken-link");

  const auto entries = platform::ListFolder(dir.path()).entries;
  struct Expected {
    const char* name;
    bool system;
    bool directory;
  };
  const Expected cases[] = {
      {"file.txt", false, false},   {"folder", false, true},        {"fifo", true, false},
      {"socket", true, false},      {"link-to-file", false, false}, {"link-to-folder", false, true},
      {"broken-link", true, false},
  };
  EXPECT_EQ(entries.size(), std::size(cases));
  for (const Expected& c : cases) {
    const auto* entry = FindEntry(entries, c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->system, c.system) << c.name;
    EXPECT_EQ(entry->directory, c.directory) << c.name;
    EXPECT_FALSE(entry->hidden) << c.name;
  }
  EXPECT_TRUE(platform::IsFile(dir / "link-to-file"));
  EXPECT_TRUE(platform::IsFolder(dir / "link-to-folder"));
  EXPECT_FALSE(platform::IsFile(dir / "broken-link"));
}

TEST(RenameNoReplace, ALetterCaseChangeOfTheSameFileIsNoClash) {
  TempFolder dir;
  WriteFile(dir / "abc.txt", "x");
  EXPECT_TRUE(platform::RenameNoReplace(dir / "abc.txt", dir / "ABC.txt"));
  EXPECT_EQ(ReadTree(dir.path()), (Tree{{"ABC.txt", "x"}}));
  EXPECT_FALSE(platform::RenameNoReplace(dir / "ABC.txt", dir / "ABC.txt"));
}

int renameAt2Calls = 0;

// A file system without RENAME_NOREPLACE: the rename goes through a hard link,
// or for a folder, which takes none, through a plain rename of a free name.
TEST(RenameNoReplace, FallbackWhereTheFileSystemCannotRenameWithoutReplacing) {
  renameAt2Calls = 0;
  const ReplacedKernelCall noRenameAt2(
      &platform::linux_detail::KernelCalls::renameAt2,
      +[](int, const char*, int, const char*, unsigned int) {
        ++renameAt2Calls;
        errno = EINVAL;
        return -1;
      });
  platform_test::ExpectRenamesNeverReplace();
  TempFolder dir;
  MakeTree(dir.path(), {{"abc.txt", "x"}, {"NFe/nota.xml", "n"}});
  EXPECT_TRUE(platform::RenameNoReplace(dir / "abc.txt", dir / "ABC.txt"));
  EXPECT_TRUE(platform::RenameNoReplace(dir / "NFe", dir / "NFe-old"));
  EXPECT_EQ(ReadTree(dir.path()),
            (Tree{{"ABC.txt", "x"}, {"NFe-old/", ""}, {"NFe-old/nota.xml", "n"}}));
  EXPECT_GE(renameAt2Calls, 3) << "the fallback was not reached";
}

}  // namespace
