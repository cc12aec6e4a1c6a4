// What only the Windows platform layer has: file attributes, the shell's
// folder copy, names that the ANSI code page cannot spell, UTF-16 names, and
// the profile file read through Windows. The behaviour both platforms share
// is tested in PlatformTest.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform.h"
#include "TempTree.h"
#include "LongPath.h"
#include "ShellCalls.h"
#include "Text.h"

namespace {

using platform::Path;
namespace windows_detail = platform::windows_detail;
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

// All but the read-only one, with which every later update of the installed
// file would be refused.
TEST(WindowsSafeCopy, GivesTheCopyTheSourcesAttributesButReadOnly) {
  TempFolder dir;
  MakeTree(dir.path(), {{"release/a.dll", "new"}, {"target/a.dll", "old"}});
  SetAttributes(dir / "release/a.dll", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM);
  const platform::Outcome outcome =
      platform::CopyFileReplacing(dir / "release/a.dll", dir / "target/a.dll");
  ASSERT_TRUE(outcome.ok) << outcome.reason;
  EXPECT_EQ(AttributesOf(dir / "target/a.dll") & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM),
            DWORD{FILE_ATTRIBUTE_SYSTEM});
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

// CopyFile refuses an existing hidden destination with "access denied", as it
// refuses a read-only one; so does the safe copy, and nothing is waited for.
TEST(WindowsSafeCopy, HiddenDestinationIsRefusedLikeAReadOnlyOne) {
  for (const DWORD attribute : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_READONLY}}) {
    TempFolder dir;
    MakeTree(dir.path(), {{"release/a.dll", "new"}, {"target/a.dll", "old"}});
    SetAttributes(dir / "target/a.dll", attribute);
    int waits = 0;
    const platform::Outcome outcome = platform::CopyFileReplacing(
        dir / "release/a.dll", dir / "target/a.dll", [&](int) { ++waits; });
    EXPECT_FALSE(outcome.ok) << attribute;
    EXPECT_EQ(outcome.reason, platform::windows_detail::ReasonOf(ERROR_ACCESS_DENIED)) << attribute;
    EXPECT_EQ(waits, 0) << attribute;
    MakeWritable(dir / "target/a.dll");
    EXPECT_EQ(ReadTree(dir / "target"), (Tree{{"a.dll", "old"}})) << attribute;
  }
}

// A destination held open by another program without delete sharing, as a
// running program or a loaded DLL is. The handle is this process's own, which
// Windows treats the same way.
class InUseDestination : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTree(dir.path(), {{"release/a.dll", "new"}, {"target/a.dll", "old"}});
    holder = ::CreateFileW((dir / "target/a.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE) << ::GetLastError();
  }
  void TearDown() override { Release(); }
  void Release() {
    if (holder != INVALID_HANDLE_VALUE) ::CloseHandle(holder);
    holder = INVALID_HANDLE_VALUE;
  }
  platform::Outcome Copy(const platform::InUseWait& wait) {
    return platform::CopyFileReplacing(dir / "release/a.dll", dir / "target/a.dll", wait);
  }

  TempFolder dir;
  HANDLE holder = INVALID_HANDLE_VALUE;
};

TEST_F(InUseDestination, StillInUseAfterFiveWaitsOfOneSecondFailsWithTheReason) {
  std::vector<int> waits;
  const platform::Outcome outcome = Copy([&](int ms) { waits.push_back(ms); });
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.reason, platform::kInUseReason);
  EXPECT_EQ(waits, (std::vector<int>{1000, 1000, 1000, 1000, 1000}));
  Release();
  EXPECT_EQ(ReadTree(dir / "target"), (Tree{{"a.dll", "old"}}));
}

TEST_F(InUseDestination, ReplacedOnceTheOtherProgramLetsGo) {
  int waits = 0;
  const platform::Outcome outcome = Copy([&](int) {
    if (++waits == 2) Release();
  });
  EXPECT_TRUE(outcome.ok) << outcome.reason;
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(ReadTree(dir / "target"), (Tree{{"a.dll", "new"}}));
}

// Other failures keep the system's own text and are not retried.
TEST(WindowsSafeCopy, AFolderInTheWayIsNotTakenForAFileInUse) {
  TempFolder dir;
  MakeTree(dir.path(), {{"release/a.dll", "new"}, {"target/a.dll/", ""}});
  int waits = 0;
  const platform::Outcome outcome = platform::CopyFileReplacing(
      dir / "release/a.dll", dir / "target/a.dll", [&](int) { ++waits; });
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.reason, platform::kInUseReason);
  EXPECT_EQ(waits, 0);
}

TEST(WindowsText, SystemMessagesOfSeveralLinesBecomeOneLine) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"Acesso negado.\r\n", L"Acesso negado."},
      {L"Primeira linha.\r\nSegunda linha.\r\n", L"Primeira linha. Segunda linha."},
      {L"Um \r\n\r\n  dois\ntr\u00EAs\r", L"Um dois tr\u00EAs"},
      {L"Sem  quebra, dois espa\u00E7os", L"Sem  quebra, dois espa\u00E7os"},
  };
  for (const auto& [message, line] : cases) {
    EXPECT_EQ(platform::windows_detail::OneLine(message), std::wstring(line));
  }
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
      {"existing destination folder", "release/dlls", "target/dlls",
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
  const auto failures = platform::ShellCopyFolder(dir / "release/dlls", dir / "missing/dlls", nullptr);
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
    const auto failures = platform::ShellCopyFolder(dir / "release/dlls", dir / "target/dlls", nullptr);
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
  EXPECT_TRUE(platform::ShellCopyFolder(dir / "release/empty", dir / "target/empty", nullptr).empty());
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

// ---------------------------------------------------------------------------
// Names

// Every form in which the system may give the program's own path: the plain
// long form, and the drive or share of it (the log's second place).
TEST(WindowsNames, EveryFormOfAPathGivesThePlainLongFormAndItsDrive) {
  TempFolder dir;
  MakeTree(dir.path(), {{"Release Folder Long/Pravex Updater.exe", ""}});
  const Path longPath = dir.path() / L"Release Folder Long" / L"Pravex Updater.exe";
  std::wstring shortPath(MAX_PATH, L'\0');
  shortPath.resize(::GetShortPathNameW(longPath.c_str(), shortPath.data(), MAX_PATH));
  ASSERT_FALSE(shortPath.empty()) << ::GetLastError();
  ASSERT_NE(shortPath, longPath.native());  // it has 8.3 names to expand
  const std::wstring drive = longPath.native().substr(0, 3);

  struct Case {
    std::wstring given, plain, root;
  };
  const Case cases[] = {
      {L"D:\\Release\\Pravex.exe", L"D:\\Release\\Pravex.exe", L"D:\\"},
      {L"\\\\server\\share\\release\\Pravex.exe", L"\\\\server\\share\\release\\Pravex.exe",
       L"\\\\server\\share\\"},
      {L"\\\\?\\D:\\Release\\Pravex.exe", L"D:\\Release\\Pravex.exe", L"D:\\"},
      {L"\\\\?\\UNC\\server\\share\\release\\Pravex.exe",
       L"\\\\server\\share\\release\\Pravex.exe", L"\\\\server\\share\\"},
      {L"\\\\?\\unc\\server\\share", L"\\\\server\\share", L"\\\\server\\share\\"},
      {shortPath, longPath.native(), drive},
      {L"\\\\?\\" + shortPath, longPath.native(), drive},
  };
  for (const Case& c : cases) {
    const std::string shown = platform::DisplayText(c.given);
    EXPECT_EQ(windows_detail::PlainLongPath(c.given).native(), c.plain) << shown;
    EXPECT_EQ(platform::DriveRootOf(c.given).native(), c.root) << shown;
  }
  // Only the long-path prefix of a drive or a share goes.
  EXPECT_EQ(windows_detail::WithoutLongPathPrefix(L"\\\\?\\Volume{1}\\x"), L"\\\\?\\Volume{1}\\x");

  const std::pair<const char*, const char*> roots[] = {
      {"d:\\Release\\Pravex.exe", "d:\\"},
      {"C:/Release/Pravex.exe", "C:\\"},
      {"\\\\server\\share", "\\\\server\\share\\"},
      {"//server/share/release/Pravex.exe", "\\\\server\\share\\"},
      {"\\\\server", "\\"},
  };
  for (const auto& [file, root] : roots) {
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

// A share \\pravex-tests\<name> of the test's own, under Wine, which maps
// \\server\share to the folder dosdevices/unc/server/share of its prefix
// (reached through drive Z:, the Unix root). Nothing elsewhere.
class WineShare {
 public:
  explicit WineShare(const std::string& name) {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr || *prefix != '/') return;
    std::string folder = std::string("Z:") + prefix + "/dosdevices/unc/pravex-tests/" + name;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    folder_ = Path(folder);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::create_directories(folder_, ignored);
    if (!std::filesystem::is_directory(folder_)) folder_.clear();
  }
  ~WineShare() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  bool made() const { return !folder_.empty(); }
  // The share's folder as this machine's own path to it.
  const Path& folder() const { return folder_; }

 private:
  Path folder_;
};

// The release on a share: std::filesystem takes \\server\share\... for a path
// below the current drive's root, so the profile file is found only when the
// layer makes the path full the way Windows does.
TEST(WindowsShare, ReadsTheProfileFileAndListsTheReleaseOnAShare) {
  WineShare share("release-share");
  if (!share.made()) GTEST_SKIP() << "no Wine prefix to make a share in";
  MakeTree(share.folder(), {{"release/PROGRAMA.INI", "[PROGRAMA]\nNome=F\n"}, {"release/a.dll", ""}});
  const Path release = L"\\\\pravex-tests\\release-share\\release\\";
  EXPECT_EQ(platform::ReadProfileString(release / L"PROGRAMA.INI", "PROGRAMA", "Nome", "G"), "F");
  const platform::FolderListing listing = platform::ListFolder(release);
  EXPECT_TRUE(listing.outcome.ok) << listing.outcome.reason;
  EXPECT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(windows_detail::PlainLongPath(L"\\\\?\\UNC\\pravex-tests\\release-share\\release")
                .native(),
            L"\\\\pravex-tests\\release-share\\release");
}

TEST(WindowsProfile, ReadsAFileInAFolderTheAnsiCodePageCannotSpell) {
  TempFolder dir;
  MakeTree(dir.path(), {{NOT_ANSI_NAME "/PROGRAMA.INI", "[programa]\nNOME = 'F'\n"}});
  const Path folder = dir / U8(NOT_ANSI_NAME);
  EXPECT_EQ(platform::ReadProfileString(folder / "PROGRAMA.INI", "PROGRAMA", "Nome", "G"), "F");
  EXPECT_EQ(platform::ReadProfileString(folder / "MISSING.INI", "PROGRAMA", "Nome", "G"), "G");
}

}  // namespace
