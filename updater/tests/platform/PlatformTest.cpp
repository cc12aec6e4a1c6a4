// Behaviour of the platform layer, in the sections of Platform.h. The same
// tests run on Linux and, built with MinGW, under Wine on Windows; what only
// one platform has, or can set up (a fifo, a symbolic link, permission bits,
// attributes, a small file system), is tested in linux/ and windows/, in the
// file named after the section.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform.h"
#include "PlatformTestSupport.h"
#include "TempTree.h"

namespace {

namespace fs = std::filesystem;
using platform::Path;
using platform_test::FindEntry;
using platform_test::kDefaultDriveMountRoot;
using platform_test::kNamesIgnoreCase;
using platform_test::SafeCopy;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;
using testing_tree::WriteFile;

// ---------------------------------------------------------------------------
// Paths

TEST(PathMapping, MapsDrivePathsBelowTheMountRoot) {
  TempFolder mount;
  platform::SetDriveMountRootForTesting(mount.path());
  struct Case {
    const char* windows;
    const char* mappedBelowRoot;
  };
  const Case cases[] = {
      {"C:\\Norvale\\GTarvo\\", "c/Norvale/GTarvo/"},
      {"c:\\atu.txt", "c/atu.txt"},
      {"D:\\", "d/"},
      {"C:\\Norvale\\Frente de caixa\\", "c/Norvale/Frente de caixa/"},
  };
  for (const Case& c : cases) {
    const Path expected = Path(mount.path().string() + "/" + c.mappedBelowRoot);
    EXPECT_EQ(platform::FromWindowsPath(c.windows), expected) << c.windows;
  }
  platform::SetDriveMountRootForTesting(kDefaultDriveMountRoot);
  // With the machine's own drives, a drive path is itself.
  if (kDefaultDriveMountRoot.empty()) {
    EXPECT_EQ(platform::FromWindowsPath("C:\\Norvale\\").native(), Path("C:\\Norvale\\").native());
  }
}

TEST(PathMapping, MapsWindows1252TextToTheNativeName) {
  // "C:\Ação\" in Windows-1252.
  const Path mapped = platform::FromWindowsPath("C:\\A\xE7\xE3o\\");
  EXPECT_EQ(platform::DisplayText(mapped.parent_path().filename()), "Ação");
}

TEST(PathMapping, OwnExecutableIsThisTestProgram) {
  const Path own = platform::OwnExecutablePath();
  EXPECT_TRUE(own.is_absolute());
  EXPECT_TRUE(platform::IsFile(own));
  EXPECT_EQ(own.stem(), Path("updater_platform_tests"));
}

// Compared as the file system compares names: on Windows without regard to
// letter case, on Linux byte for byte.
TEST(PathMapping, OwnFileNameIsComparedAsTheFileSystemComparesNames) {
  struct Case {
    const char* listed;
    const char* own;
    bool ignoringCase, byteForByte;
  };
  const Case cases[] = {
      {"Pravex.exe", "Pravex.exe", true, true},
      {"Pravex.exe", "pravex.EXE", true, false},
      {"PRAVEX.EXE", "pravex.exe", true, false},
      {"\xC3\x81gua.exe", "\xC3\xA1GUA.EXE", true, false},  // "Água.exe", "áGUA.EXE"
      {"Pravex.exe", "Pravex.ex", false, false},
      {"Pravex.exe", "Pravex.exe ", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        platform::IsOwnFileName(platform::PathFromUtf8(c.listed), platform::PathFromUtf8(c.own)),
        kNamesIgnoreCase ? c.ignoringCase : c.byteForByte)
        << c.listed << " / " << c.own;
  }
}

TEST(DisplayText, ShowsNamesAsValidUtf8OnOneLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"Ação.txt", "Ação.txt"},
      {"a\nb\rc\td", "a\uFFFDb\uFFFDc\uFFFDd"},
      {"a\u2028b\u2029c\uFDD0d\uFDD1e", "a\uFFFDb\uFFFDc\uFFFDd\uFFFDe"},
  };
  for (const auto& [name, shown] : cases) {
    EXPECT_EQ(platform::DisplayText(platform::PathFromUtf8(name)), shown);
  }
}

// ---------------------------------------------------------------------------
// Files: case-blind resolution

TEST(ResolveCaseBlind, FindsTheEntryThatDiffersOnlyInLetterCase) {
  TempFolder dir;
  MakeTree(dir.path(), {{"ALPHA.DLL", "a"}, {"AÇÃO.TXT", "b"}, {"NFe/XML/", ""}});
  const std::pair<const char*, const char*> cases[] = {
      {"alpha.dll", "ALPHA.DLL"}, {"ALPHA.DLL", "ALPHA.DLL"},
      {"ação.txt", "AÇÃO.TXT"},   {"nfe", "NFe"},
      {"nfe/xml", "NFe/XML"},     {"missing.dll", "missing.dll"},
  };
  for (const auto& [asked, onDisk] : cases) {
    const Path resolved = platform::ResolveCaseBlind(dir.path(), platform::PathFromUtf8(asked));
    // Windows resolves by itself: the path names the same entry either way.
    const Path expected = dir / platform::PathFromUtf8(kNamesIgnoreCase ? asked : onDisk);
    EXPECT_EQ(resolved.lexically_normal(), expected.lexically_normal()) << asked;
  }
}

TEST(ResolveCaseBlind, CopyReplacesTheExistingEntryInsteadOfAddingOne) {
  TempFolder dir;
  MakeTree(dir.path(), {{"release/alpha.dll", "new"}, {"target/ALPHA.DLL", "old"}});
  const Path to = platform::ResolveCaseBlind(dir / "target", "alpha.dll");
  ASSERT_TRUE(platform::CopyFileReplacing(dir / "release/alpha.dll", to).ok);
  const Tree after = ReadTree(dir / "target");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after.begin()->second, "new");
  if (!kNamesIgnoreCase) {
    EXPECT_EQ(after.begin()->first, "ALPHA.DLL");
  }
}

// ---------------------------------------------------------------------------
// Files: existence and the listing

TEST(Listing, ReportsFoldersAndHiddenEntries) {
  TempFolder dir;
  MakeTree(dir.path(), {{"plain.txt", "x"}, {"sub/", ""}});
  WriteFile(dir / ".hidden", "x");
  platform_test::MakeHidden(dir / ".hidden");
  const platform::FolderListing listing = platform::ListFolder(dir.path());
  EXPECT_TRUE(listing.outcome.ok) << listing.outcome.reason;
  const auto& entries = listing.entries;
  ASSERT_EQ(entries.size(), 3u);
  const auto* plain = FindEntry(entries, "plain.txt");
  const auto* sub = FindEntry(entries, "sub");
  const auto* hidden = FindEntry(entries, ".hidden");
  ASSERT_TRUE(plain && sub && hidden);
  EXPECT_FALSE(plain->hidden || plain->system || plain->directory);
  EXPECT_TRUE(sub->directory);
  EXPECT_FALSE(sub->hidden || sub->system);
  EXPECT_TRUE(hidden->hidden);
  EXPECT_FALSE(hidden->directory);
}

// An empty folder is no failure; one that the system cannot list is, with
// its reason, so that a release that cannot be read is not taken for an
// empty one. (A folder without read permission: linux/FilesTest.cpp.)
TEST(Listing, TellsAFolderThatCannotBeListedFromAnEmptyOne) {
  TempFolder dir;
  MakeTree(dir.path(), {{"empty/", ""}});
  const platform::FolderListing empty = platform::ListFolder(dir / "empty");
  EXPECT_TRUE(empty.outcome.ok) << empty.outcome.reason;
  EXPECT_TRUE(empty.entries.empty());

  const platform::FolderListing missing = platform::ListFolder(dir / "missing");
  EXPECT_FALSE(missing.outcome.ok);
  EXPECT_FALSE(missing.outcome.reason.empty());
  EXPECT_TRUE(missing.entries.empty());
}

TEST(Existence, FilesAndFolders) {
  TempFolder dir;
  MakeTree(dir.path(), {{"file.txt", ""}, {"folder/", ""}});
  EXPECT_TRUE(platform::IsFile(dir / "file.txt"));
  EXPECT_FALSE(platform::IsFolder(dir / "file.txt"));
  EXPECT_TRUE(platform::IsFolder(dir / "folder"));
  EXPECT_FALSE(platform::IsFile(dir / "folder"));
  EXPECT_FALSE(platform::IsFile(dir / "missing"));
  EXPECT_FALSE(platform::IsFolder(dir / "missing"));
}

// ---------------------------------------------------------------------------
// Files: rename, folder creation, deletion

TEST(RenameNoReplace, NeverReplacesAndJudgesExistenceCaseBlind) {
  platform_test::ExpectRenamesNeverReplace();
}

TEST(CreateSingleFolder, CreatesOneLevelOnly) {
  TempFolder dir;
  EXPECT_TRUE(platform::CreateSingleFolder(dir / "NFe"));
  EXPECT_FALSE(platform::CreateSingleFolder(dir / "NFe"));
  EXPECT_FALSE(platform::CreateSingleFolder(dir / "missing/child"));
  EXPECT_EQ(ReadTree(dir.path()), (Tree{{"NFe/", ""}}));
}

TEST(RemoveFile, DeletesFilesButNotFolders) {
  TempFolder dir;
  MakeTree(dir.path(), {{"file.txt", ""}, {"folder/", ""}});
  EXPECT_TRUE(platform::RemoveFile(dir / "file.txt"));
  EXPECT_FALSE(platform::RemoveFile(dir / "file.txt"));
  EXPECT_FALSE(platform::RemoveFile(dir / "folder"));
  EXPECT_EQ(ReadTree(dir.path()), (Tree{{"folder/", ""}}));
}

// ---------------------------------------------------------------------------
// Digest

std::string Hex(const platform::Sha256Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// The standard's own examples, each fed whole and in parts that end inside
// and across the 64-byte blocks, and read from a file.
TEST(Digest, StandardVectorsWholeInPartsAndFromAFile) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
       "opqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    platform::Sha256 whole;
    whole.Update(c.message.data(), c.message.size());
    EXPECT_EQ(Hex(whole.Finish()), c.digest) << c.message.size();
    platform::Sha256 parts;
    for (std::size_t at = 0, part = 1; at < c.message.size(); at += part, part = part * 3 % 97 + 1)
      parts.Update(c.message.data() + at, std::min(part, c.message.size() - at));
    EXPECT_EQ(Hex(parts.Finish()), c.digest) << c.message.size();
    WriteFile(dir / "message", c.message);
    const platform::FileDigest read = platform::DigestOfFile(dir / "message");
    ASSERT_TRUE(read.outcome.ok) << read.outcome.reason;
    EXPECT_EQ(Hex(read.digest), c.digest) << c.message.size();
  }
}

// Past 4 GiB, where a 32-bit count of bytes or of calls would wrap: the
// standard's 1 GiB message, then the same stream on to 4 GiB and 64 bytes,
// in parts of a size that falls across the block boundaries (the second
// digest was taken with OpenSSL over the same stream).
TEST(Digest, StreamsGibibytes) {
  const std::string pattern = "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno";
  std::string part;
  while (part.size() < (std::size_t{1} << 20)) part += pattern;  // 1 MiB
  auto stream = [&](platform::Sha256& hash, std::size_t mebibytes) {
    // An odd split of each MiB: 1 MiB - 7 bytes, then 7 bytes.
    for (std::size_t i = 0; i < mebibytes; ++i) {
      hash.Update(part.data(), part.size() - 7);
      hash.Update(part.data() + part.size() - 7, 7);
    }
  };
  platform::Sha256 gibibyte;
  stream(gibibyte, 1024);
  EXPECT_EQ(Hex(gibibyte.Finish()),
            "50e72a0e26442fe2552dc3938ac58658228c0cbfb1d2ca872ae435266fcd055e");
  platform::Sha256 longer;
  stream(longer, 4096);
  longer.Update(pattern.data(), pattern.size());
  EXPECT_EQ(Hex(longer.Finish()),
            "6b88ba21375ce3e6d496df4301aed9c46e0a158eaa88ded95625793ca7a598fb");
}

TEST(Digest, AFileThatCannotBeReadHasNoDigest) {
  TempFolder dir;
  MakeTree(dir.path(), {{"folder/", ""}});
  for (const Path& file : {dir / "missing.dll", dir / "folder"}) {
    const platform::FileDigest read = platform::DigestOfFile(file);
    EXPECT_FALSE(read.outcome.ok) << file;
    EXPECT_FALSE(read.outcome.reason.empty());
  }
}

// ---------------------------------------------------------------------------
// Replace

TEST_F(SafeCopy, KeepsContentsAndModificationTime) {
  // Whole seconds: MinGW's std::filesystem sets file times to the second.
  const auto stamp = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) -
                     std::chrono::hours(24 * 400);
  fs::last_write_time(from(), stamp);
  for (const Path& to : {this->to(), dir / "target/added.dll"}) {
    const platform::Outcome outcome = platform::CopyFileReplacing(from(), to);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_TRUE(outcome.reason.empty());
    EXPECT_EQ(fs::last_write_time(to), stamp);
  }
  ExpectTarget({{"new.dll", "new contents"}, {"added.dll", "new contents"}});
}

TEST_F(SafeCopy, WritesTextReplacingTheSameWay) {
  ASSERT_TRUE(platform::WriteFileReplacing(to(), "{\\rtf1}").ok);
  ASSERT_TRUE(platform::WriteFileReplacing(dir / "target/atu.txt", "").ok);
  ExpectTarget({{"new.dll", "{\\rtf1}"}, {"atu.txt", ""}});
}

TEST_F(SafeCopy, FailureLeavesTheDestinationAsItWas) {
  MakeTree(dir.path(), {{"target/folder.dll/", ""}});
  const std::pair<Path, Path> cases[] = {
      {dir / "release/missing.dll", to()},     // source gone
      {dir / "release", to()},                 // source is a folder
      {from(), dir / "target/folder.dll"},     // destination is a folder
      {from(), dir / "target/missing/x.dll"},  // destination folder missing
  };
  for (const auto& [source, destination] : cases) {
    const platform::Outcome outcome = platform::CopyFileReplacing(source, destination);
    EXPECT_FALSE(outcome.ok) << source << " -> " << destination;
    EXPECT_FALSE(outcome.reason.empty());
  }
  ExpectTarget({{"new.dll", "old"}, {"folder.dll/", ""}});
}

// A killed run leaves ".<name>.pravex-XXXXXX" behind; the next replacement of
// that name removes exactly those, whatever else looks like them.
TEST_F(SafeCopy, RemovesOnlyItsOwnLeftoversForTheName) {
  const Tree others{
      {".new.dll.pravex-abc12", "short"},         {".new.dll.pravex-abc1234", "long"},
      {".new.dll.pravex-abc12_", "not a letter"}, {".other.dll.pravex-abc123", "other name"},
      {"new.dll.pravex-abc123", "not hidden"},    {".new.dll.pravex-dir123/", ""},
      {".new.dll.tmp-abc123", "other marker"}};
  MakeTree(dir.path(), {{"target/.new.dll.pravex-abc123", "left by a kill"},
                        {"target/.new.dll.pravex-Z9y8X7", "left by another"}});
  for (const auto& [name, content] : others) MakeTree(dir / "target", {{name, content}});
  ASSERT_TRUE(platform::CopyFileReplacing(from(), to()).ok);
  Tree expected = others;
  expected["new.dll"] = "new contents";
  ExpectTarget(expected);
  // The log file's replacement cleans up the same way.
  MakeTree(dir.path(), {{"target/.atu.txt.pravex-000000", "left by a kill"}});
  ASSERT_TRUE(platform::WriteFileReplacing(dir / "target/atu.txt", "log").ok);
  expected["atu.txt"] = "log";
  ExpectTarget(expected);
}

// A read-only installed file is neither replaced nor deleted; on Linux a file
// without its owner's write permission counts as read-only, for root too.
TEST_F(SafeCopy, ReadOnlyDestinationIsNeitherReplacedNorDeleted) {
  fs::permissions(to(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const platform::Outcome copied = platform::CopyFileReplacing(from(), to());
  const platform::Outcome written = platform::WriteFileReplacing(to(), "log");
  const bool removed = platform::RemoveFile(to());
  fs::permissions(to(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(copied.ok);
  EXPECT_FALSE(written.ok);
  EXPECT_FALSE(removed);
  EXPECT_EQ(copied.reason, platform_test::AccessDeniedReason());
  ExpectTarget({{"new.dll", "old"}});
}

// With a digest, only a copy whose content has it replaces the destination:
// a release file that changed after its check leaves the old file, and no
// temporary file, behind.
TEST_F(SafeCopy, ACopyWithADigestReplacesOnlyWhenTheContentHasIt) {
  platform::Sha256 hash;
  hash.Update("new contents", 12);
  const platform::Sha256Digest listed = hash.Finish();
  platform::Sha256Digest other = listed;
  other[31] ^= 1;
  const platform::Outcome refused = platform::CopyFileReplacing(from(), to(), {}, &other);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.reason, platform::kDamagedReason);
  ExpectTarget({{"new.dll", "old"}});
  const platform::Outcome copied = platform::CopyFileReplacing(from(), to(), {}, &listed);
  ASSERT_TRUE(copied.ok) << copied.reason;
  ExpectTarget({{"new.dll", "new contents"}});
}

// ---------------------------------------------------------------------------
// FolderCopy

// On every update after the first the installation has a dlls folder: the
// copy must merge into it, not land inside it.
TEST(ShellCopyFolder, MergesIntoTheInstalledFolderAndCreatesAMissingOne) {
  struct Case {
    const char* what;
    Tree before;
    Tree after;  // of target/dlls
  };
  const Case cases[] = {
      {"installed dlls with an old and an extra file",
       {{"release/dlls/old.dll", "new"},
        {"release/dlls/new.dll", "added"},
        {"release/dlls/sub/x.dll", "x"},
        {"target/dlls/old.dll", "old"},
        {"target/dlls/extra.dll", "extra"}},
       {{"extra.dll", "extra"},
        {"new.dll", "added"},
        {"old.dll", "new"},
        {"sub/", ""},
        {"sub/x.dll", "x"}}},
      {"no installed dlls",
       {{"release/dlls/a.dll", "a"}, {"release/dlls/sub/x.dll", "x"}, {"target/", ""}},
       {{"a.dll", "a"}, {"sub/", ""}, {"sub/x.dll", "x"}}},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    MakeTree(dir.path(), c.before);
    for (const char* run : {"first update", "second update"}) {
      EXPECT_TRUE(
          platform::ShellCopyFolder(dir / "release/dlls", dir / "target/dlls", nullptr).empty())
          << c.what << ", " << run;
      EXPECT_EQ(ReadTree(dir / "target/dlls"), c.after) << c.what << ", " << run;
    }
  }
}

// A release without dlls copies nothing; an empty one is copied as the empty
// folder it is (on Windows without asking the shell to copy a wildcard that
// matches nothing).
TEST(ShellCopyFolder, AReleaseWithoutDllsWithAnEmptyOneOrWithOneFile) {
  struct Case {
    const char* what;
    Tree before;
    Tree after;  // of target
  };
  const Case cases[] = {
      {"no release dlls",
       {{"release/", ""}, {"target/dlls/a.dll", "a"}},
       {{"dlls/", ""}, {"dlls/a.dll", "a"}}},
      {"no dlls at all", {{"release/", ""}, {"target/", ""}}, {}},
      {"empty release dlls",
       {{"release/dlls/", ""}, {"target/dlls/a.dll", "a"}},
       {{"dlls/", ""}, {"dlls/a.dll", "a"}}},
      {"empty release dlls, none installed",
       {{"release/dlls/", ""}, {"target/", ""}},
       {{"dlls/", ""}}},
      {"one release file, none installed",
       {{"release/dlls/a.dll", "a"}, {"target/", ""}},
       {{"dlls/", ""}, {"dlls/a.dll", "a"}}},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    MakeTree(dir.path(), c.before);
    EXPECT_TRUE(
        platform::ShellCopyFolder(dir / "release/dlls", dir / "target/dlls", nullptr).empty())
        << c.what;
    EXPECT_EQ(ReadTree(dir / "target"), c.after) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Profile

TEST(ReadProfileString, HasTheMeaningOfGetPrivateProfileString) {
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"plain", "[PROGRAMA]\r\nNome=G\r\n", "G"},
      {"names in other case", "[programa]\nNOME=F\n", "F"},
      {"blanks trimmed", "  [ PROGRAMA ]  \n\t Nome  =  G \t\n", "G"},
      {"double quotes", "[PROGRAMA]\nNome=\"G\"\n", "G"},
      {"single quotes", "[PROGRAMA]\nNome='F'\n", "F"},
      {"one pair only", "[PROGRAMA]\nNome=\"\"G\"\"\n", "\"G\""},
      {"unbalanced quote", "[PROGRAMA]\nNome=\"G\n", "\"G"},
      {"blanks inside quotes", "[PROGRAMA]\nNome=\" G \"\n", " G "},
      {"first key wins", "[PROGRAMA]\nNome=G\nNome=F\n", "G"},
      {"comment line", "[PROGRAMA]\n;Nome=F\nNome=G\n", "G"},
      {"key of another section", "[OUTRO]\nNome=F\n[PROGRAMA]\nNome=G\n", "G"},
      {"key after the section", "[PROGRAMA]\nX=1\n[OUTRO]\nNome=F\n", "?"},
      {"empty value", "[PROGRAMA]\nNome=\n", ""},
      {"no final line break", "[PROGRAMA]\nNome=G", "G"},
      {"bytes kept", "[PROGRAMA]\nNome=A\xE7\xE3o\n", "A\xE7\xE3o"},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF[PROGRAMA]\r\nNome=G\r\n", "G"},
      {"missing section", "[OUTRO]\nNome=G\n", "?"},
      {"missing key", "[PROGRAMA]\nNomes=G\n", "?"},
      {"empty file", "", "?"},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    WriteFile(dir / "PROGRAMA.INI", c.text);
    EXPECT_EQ(platform::ReadProfileString(dir / "PROGRAMA.INI", "PROGRAMA", "Nome", "?"),
              c.expected)
        << c.what;
  }
  EXPECT_EQ(platform::ReadProfileString(dir / "MISSING.INI", "PROGRAMA", "Nome", "?"), "?");
}

TEST(ReadProfileString, FindsTheFileWhateverItsLetterCase) {
  TempFolder dir;
  WriteFile(dir / "programa.ini", "[PROGRAMA]\nNome=F\n");
  EXPECT_EQ(platform::ReadProfileString(dir / "PROGRAMA.INI", "PROGRAMA", "Nome", "?"), "F");
}

// ---------------------------------------------------------------------------
// Clock
int SecondsOfDay(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }

TEST(Clock, TimeOfDayIsTheCLibrarysLocalTime) {
  const platform_test::ZoneForTheTest zone;
  const platform::TimeOfDay now = platform::LocalTimeOfDay();
  const std::time_t seconds = std::time(nullptr);
  const std::tm local = *std::localtime(&seconds);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
  EXPECT_TRUE(now.second >= 0 && now.second <= 60);
  // A few seconds apart at most, across midnight too.
  constexpr int kDay = 24 * 3600;
  const int apart = std::abs(SecondsOfDay(now.hour, now.minute, now.second) -
                             SecondsOfDay(local.tm_hour, local.tm_min, local.tm_sec));
  EXPECT_LE(std::min(apart, kDay - apart), 3)
      << now.hour << ":" << now.minute << ":" << now.second << " against the C library's "
      << local.tm_hour << ":" << local.tm_min << ":" << local.tm_sec;
}

TEST(Clock, TimeSeparator) {
  if (platform_test::kFixedTimeSeparator) {
    EXPECT_EQ(platform::LocalTimeSeparator(), *platform_test::kFixedTimeSeparator);
  }
  EXPECT_FALSE(platform::LocalTimeSeparator().empty());
}

// ---------------------------------------------------------------------------
// Instance

TEST(RunClaim, OneClaimHoldsTheRunUntilItIsLetGo) {
  TempFolder dir;
  platform::SetRunClaimPlaceForTesting(platform_test::RunClaimPlaceForTheTest(dir.path()));
  {
    const platform::RunClaim first;
    EXPECT_TRUE(first.Held());
    EXPECT_FALSE(first.OtherRunOn());
    const platform::RunClaim second;
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(second.OtherRunOn());
  }
  const platform::RunClaim after;
  EXPECT_TRUE(after.Held());
  EXPECT_FALSE(after.OtherRunOn());
  platform::SetRunClaimPlaceForTesting({});
}

}  // namespace
