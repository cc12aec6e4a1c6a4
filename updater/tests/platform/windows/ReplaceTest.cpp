// The safe replacement on Windows with other programs around: the rename
// through the handle with POSIX semantics and its fallback, the refusals that
// are waited out and those that are not, the reason of the last failure, and
// destinations past MAX_PATH.
//
// Wine refuses the POSIX-semantics rename (error 87) and nothing scans files
// there, so most cases go through the seam over the rename and the probes
// (FileCalls.h); the cases marked "for real" use Wine's own calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Platform.h"
#include "TempTree.h"
#include "FileCalls.h"
#include "LongPath.h"
#include "TestSupport.h"
#include "Text.h"

namespace {

using platform::Path;
using platform::windows_detail::FileCalls;
using platform::windows_detail::FileCallsInUse;
using platform::windows_detail::kFileRenameInfoEx;
using platform::windows_detail::ReasonOf;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;
using windows_test::AttributesOf;
using windows_test::MakeWritable;
using windows_test::SetAttributes;

constexpr DWORD kFullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What the stand-ins answer, in turn; once a list is used up, the call does
// what Windows 10 on NTFS would.
struct Script {
  std::deque<DWORD> renames;    // the rename through the handle
  std::deque<DWORD> moves;      // MoveFileExW
  std::deque<DWORD> tempOpens;  // the open that holds the copied temporary file
  DWORD deleteProbe = 0;        // the destination opened for deletion, full sharing
  DWORD writeProbe = 0;         // ... for writing
  int renameCalls = 0;
  int moveCalls = 0;
  DWORD renameFlags = 0;
};
Script script;

BOOL Refuse(std::deque<DWORD>& answers) {
  ::SetLastError(answers.front());
  answers.pop_front();
  return FALSE;
}

// The rename with POSIX semantics, done with the plain rename through the
// handle that Wine has, so that the buffer the layer builds is what renames.
BOOL WINAPI FakeSetFileInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                   DWORD size) {
  if (kind != kFileRenameInfoEx) return ::SetFileInformationByHandle(file, kind, info, size);
  ++script.renameCalls;
  auto* rename = static_cast<FILE_RENAME_INFO*>(info);
  script.renameFlags = rename->Flags;
  if (!script.renames.empty()) return Refuse(script.renames);
  std::vector<char> plain(static_cast<const char*>(info), static_cast<const char*>(info) + size);
  auto* plainRename = reinterpret_cast<FILE_RENAME_INFO*>(plain.data());
  plainRename->Flags = 0;
  plainRename->ReplaceIfExists = (rename->Flags & 1) != 0;
  return ::SetFileInformationByHandle(file, FileRenameInfo, plainRename, size);
}

BOOL WINAPI FakeMoveFileEx(LPCWSTR from, LPCWSTR to, DWORD flags) {
  ++script.moveCalls;
  if (!script.moves.empty()) return Refuse(script.moves);
  return ::MoveFileExW(from, to, flags);
}

HANDLE WINAPI FakeCreateFile(LPCWSTR name, DWORD access, DWORD share,
                             LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                             HANDLE templateFile) {
  const bool probe = share == kFullSharing && disposition == OPEN_EXISTING;
  DWORD refusal = 0;
  if (share == FILE_SHARE_READ && disposition == OPEN_EXISTING && !script.tempOpens.empty()) {
    refusal = script.tempOpens.front();
    script.tempOpens.pop_front();
  } else if (probe && access == DELETE) {
    refusal = script.deleteProbe;
  } else if (probe && access == FILE_WRITE_DATA) {
    refusal = script.writeProbe;
  }
  if (refusal != 0) {
    ::SetLastError(refusal);
    return INVALID_HANDLE_VALUE;
  }
  return ::CreateFileW(name, access, share, security, disposition, flags, templateFile);
}

std::deque<DWORD> Times(int count, DWORD error) { return std::deque<DWORD>(count, error); }

// An installed a.dll ("old") and the release's ("new"), with the stand-ins
// in place for the test's length.
class ReplaceSeam : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FileCallsInUse();
    FileCallsInUse().createFile = FakeCreateFile;
    FileCallsInUse().setFileInformationByHandle = FakeSetFileInformation;
    FileCallsInUse().moveFileEx = FakeMoveFileEx;
    script = Script{};
  }
  void TearDown() override { FileCallsInUse() = saved_; }

  struct Run {
    platform::Outcome outcome;
    int waits;
    Tree target;
  };
  Run Copy() {
    TempFolder dir;
    MakeTree(dir.path(), {{"release/a.dll", "new"}, {"target/a.dll", "old"}});
    int waits = 0;
    const platform::Outcome outcome = platform::CopyFileReplacing(
        dir / "release/a.dll", dir / "target/a.dll", [&](int) { ++waits; });
    return {outcome, waits, ReadTree(dir / "target")};
  }

 private:
  FileCalls saved_{};
};

TEST_F(ReplaceSeam, RenamesThroughTheHandleWithPosixSemantics) {
  const Run run = Copy();
  EXPECT_TRUE(run.outcome.ok) << run.outcome.reason;
  EXPECT_EQ(script.renameFlags,
            DWORD{FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS});
  EXPECT_EQ(script.renameCalls, 1);
  EXPECT_EQ(script.moveCalls, 0);
  EXPECT_EQ(run.waits, 0);
  EXPECT_EQ(run.target, (Tree{{"a.dll", "new"}}));
}

// Refusals that pass are tried again within the five waits, and the file is
// replaced once they end; the systems without the POSIX rename take
// MoveFileExW.
TEST_F(ReplaceSeam, FallsBackAndWaitsOutRefusalsThatPass) {
  struct Case {
    const char* what;
    std::deque<DWORD> renames, moves, tempOpens;
    int waits, moveCalls;
  };
  const Case cases[] = {
      {"no POSIX rename: invalid parameter (Wine, older systems)",
       {ERROR_INVALID_PARAMETER},
       {},
       {},
       0,
       1},
      {"no POSIX rename: not supported (FAT, exFAT)", {ERROR_NOT_SUPPORTED}, {}, {}, 0, 1},
      {"no POSIX rename: invalid function (a share)", {ERROR_INVALID_FUNCTION}, {}, {}, 0, 1},
      {"a reader holds the destination without delete sharing",
       Times(2, ERROR_SHARING_VIOLATION),
       {},
       {},
       2,
       0},
      {"a mapped view of the destination", Times(1, ERROR_USER_MAPPED_FILE), {}, {}, 1, 0},
      {"by name: a scanner holds the destination with full sharing",
       {ERROR_INVALID_PARAMETER},
       Times(3, ERROR_ACCESS_DENIED),
       {},
       3,
       4},
      {"by name: a scanner holds the temporary file",
       {ERROR_NOT_SUPPORTED},
       Times(1, ERROR_SHARING_VIOLATION),
       {},
       1,
       2},
      {"a scanner holds the temporary file when its copy ends",
       {},
       {},
       Times(2, ERROR_SHARING_VIOLATION),
       2,
       0},
      {"five waits are enough", Times(5, ERROR_ACCESS_DENIED), {}, {}, 5, 0},
  };
  for (const Case& c : cases) {
    script = Script{};
    script.renames = c.renames;
    script.moves = c.moves;
    script.tempOpens = c.tempOpens;
    const Run run = Copy();
    EXPECT_TRUE(run.outcome.ok) << c.what << ": " << run.outcome.reason;
    EXPECT_EQ(run.waits, c.waits) << c.what;
    EXPECT_EQ(script.moveCalls, c.moveCalls) << c.what;
    EXPECT_EQ(run.target, (Tree{{"a.dll", "new"}})) << c.what;
  }
}

// The reason of the line when the copy fails: the in-use text only where a
// handle without delete sharing or a running program holds the destination.
// Permissions and other failures are reported at once. The installed file
// stays, and no temporary file is left.
TEST_F(ReplaceSeam, TheLastFailureGivesTheReason) {
  const std::string inUse(platform::kInUseReason);
  struct Case {
    const char* what;
    std::deque<DWORD> renames, tempOpens;
    DWORD deleteProbe, writeProbe;
    std::string reason;
    int waits;
  };
  const Case cases[] = {
      {"a scanner with full sharing that never lets go",
       Times(6, ERROR_ACCESS_DENIED),
       {},
       0,
       0,
       ReasonOf(ERROR_ACCESS_DENIED),
       5},
      {"a handle without delete sharing",
       Times(6, ERROR_SHARING_VIOLATION),
       {},
       ERROR_SHARING_VIOLATION,
       0,
       inUse,
       5},
      {"a running program",
       Times(6, ERROR_ACCESS_DENIED),
       {},
       0,
       ERROR_SHARING_VIOLATION,
       inUse,
       5},
      {"a scanner that keeps the temporary file",
       {},
       Times(6, ERROR_SHARING_VIOLATION),
       0,
       0,
       ReasonOf(ERROR_SHARING_VIOLATION),
       5},
      {"permissions that forbid deleting the destination",
       {ERROR_ACCESS_DENIED},
       {},
       ERROR_ACCESS_DENIED,
       0,
       ReasonOf(ERROR_ACCESS_DENIED),
       0},
      {"a full disk", {ERROR_DISK_FULL}, {}, 0, 0, ReasonOf(ERROR_DISK_FULL), 0},
  };
  for (const Case& c : cases) {
    script = Script{};
    script.renames = c.renames;
    script.tempOpens = c.tempOpens;
    script.deleteProbe = c.deleteProbe;
    script.writeProbe = c.writeProbe;
    const Run run = Copy();
    EXPECT_FALSE(run.outcome.ok) << c.what;
    EXPECT_EQ(run.outcome.reason, c.reason) << c.what;
    EXPECT_EQ(run.waits, c.waits) << c.what;
    EXPECT_EQ(run.target, (Tree{{"a.dll", "old"}})) << c.what;
  }
}

// For real: Wine's MoveFileExW, like Windows', refuses to replace a file that
// another handle holds open even with full sharing (as a scanner does); once
// it lets go, the copy goes on.
TEST(WindowsSafeCopy, DestinationHeldWithFullSharingIsReplacedOnceItLetsGo) {
  TempFolder dir;
  MakeTree(dir.path(), {{"release/a.dll", "new"}, {"target/a.dll", "old"}});
  HANDLE holder = ::CreateFileW((dir / "target/a.dll").c_str(), GENERIC_READ, kFullSharing, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE) << ::GetLastError();
  int waits = 0;
  const platform::Outcome outcome =
      platform::CopyFileReplacing(dir / "release/a.dll", dir / "target/a.dll", [&](int) {
        if (++waits == 2) ::CloseHandle(std::exchange(holder, INVALID_HANDLE_VALUE));
      });
  if (holder != INVALID_HANDLE_VALUE) ::CloseHandle(holder);
  EXPECT_TRUE(outcome.ok) << outcome.reason;
  EXPECT_GE(waits, 1);
  EXPECT_EQ(ReadTree(dir / "target"), (Tree{{"a.dll", "new"}}));
}

// ---------------------------------------------------------------------------
// Paths past MAX_PATH

TEST(WindowsLongPath, TheExtendedLengthForm) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"C:\\Norvale/GTarvo\\..\\Tarvo\\a.dll", L"\\\\?\\C:\\Norvale\\Tarvo\\a.dll"},
      {L"\\\\server\\share\\GTarvo\\a.dll", L"\\\\?\\UNC\\server\\share\\GTarvo\\a.dll"},
      {L"\\\\?\\C:\\x\\..\\a.dll", L"\\\\?\\C:\\x\\..\\a.dll"},
      {L"\\\\.\\pipe\\x", L"\\\\.\\pipe\\x"},
  };
  for (const auto& [path, extended] : cases) {
    EXPECT_EQ(platform::windows_detail::ExtendedLengthPath(path).native(), std::wstring(extended))
        << path;
  }
}

// For real: a destination whose temporary name passes MAX_PATH, and one that
// passes it itself, are replaced, and nothing is left beside them.
TEST(WindowsSafeCopy, CopiesToDestinationsPastMaxPath) {
  for (const std::size_t length : {MAX_PATH - 10, MAX_PATH + 40}) {
    TempFolder dir;
    Path folder = dir / "target";
    while (folder.native().size() + 1 + 5 < length)
      folder /= std::wstring(std::min<std::size_t>(40, length - folder.native().size() - 7), L'p');
    MakeTree(dir.path(), {{"release/a.dll", "new"}});
    ASSERT_TRUE(
        std::filesystem::create_directories(platform::windows_detail::ExtendedLengthPath(folder)));
    const Path to = folder / "a.dll";
    ASSERT_GE(to.native().size() + 15, std::size_t{MAX_PATH}) << length;
    ASSERT_TRUE(platform::WriteFileReplacing(to, "old").ok) << length;
    const platform::Outcome outcome = platform::CopyFileReplacing(dir / "release/a.dll", to);
    EXPECT_TRUE(outcome.ok) << length << ": " << outcome.reason;
    const Path longFolder = platform::windows_detail::ExtendedLengthPath(folder);
    const auto entries = platform::ListFolder(longFolder).entries;
    ASSERT_EQ(entries.size(), 1u) << length;
    EXPECT_EQ(entries[0].name, Path("a.dll")) << length;
    EXPECT_EQ(testing_tree::ReadFile(longFolder / "a.dll"), "new") << length;
  }
}

// ---------------------------------------------------------------------------
// Attributes and destinations in use, for real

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

}  // namespace
