// The download mark (the Zone.Identifier stream) is dropped from every copy
// before the rename gives it the installed name. Wine keeps no streams on a
// Unix file system, so the stream's removal goes through the seam
// (FileCalls.h): its answers stand for NTFS, FAT and a share.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "FileCalls.h"
#include "Platform.h"
#include "TempTree.h"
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

struct Script {
  std::deque<DWORD> deletions;      // the answers to DeleteFileW; then: done
  std::vector<std::wstring> calls;  // "delete <name>", "move <from>", in order
};
Script script;

BOOL WINAPI FakeDeleteFile(LPCWSTR name) {
  script.calls.push_back(L"delete " + std::wstring(name));
  if (script.deletions.empty()) return TRUE;  // a stream that was there and went
  ::SetLastError(script.deletions.front());
  script.deletions.pop_front();
  return FALSE;
}

// The rename goes by name, so that the name of the file renamed shows.
BOOL WINAPI RefusePosixRename(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                              DWORD size) {
  if (kind != kFileRenameInfoEx) return ::SetFileInformationByHandle(file, kind, info, size);
  ::SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL WINAPI NotedMoveFileEx(LPCWSTR from, LPCWSTR to, DWORD flags) {
  script.calls.push_back(L"move " + std::wstring(from));
  return ::MoveFileExW(from, to, flags);
}

class DownloadMark : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FileCallsInUse();
    FileCallsInUse().deleteFile = FakeDeleteFile;
    FileCallsInUse().setFileInformationByHandle = RefusePosixRename;
    FileCallsInUse().moveFileEx = NotedMoveFileEx;
    script = Script{};
    MakeTree(dir.path(), {{"release/a.exe", "new"}, {"target/a.exe", "old"}});
  }
  void TearDown() override { FileCallsInUse() = saved_; }

  platform::Outcome Copy(int& waits) {
    return platform::CopyFileReplacing(dir / "release/a.exe", dir / "target/a.exe",
                                       [&](int) { ++waits; });
  }

  TempFolder dir;

 private:
  FileCalls saved_{};
};

TEST_F(DownloadMark, TheCopyLosesItsZoneIdentifierStreamBeforeTheRename) {
  int waits = 0;
  const platform::Outcome outcome = Copy(waits);
  ASSERT_TRUE(outcome.ok) << outcome.reason;
  EXPECT_EQ(ReadTree(dir / "target"), (Tree{{"a.exe", "new"}}));
  ASSERT_EQ(script.calls.size(), 2u);
  const std::wstring moved = script.calls[1].substr(5);
  EXPECT_EQ(script.calls[1], L"move " + moved);
  // That one stream of the copy that becomes the installed file, nothing else.
  EXPECT_EQ(script.calls[0], L"delete " + moved + L":Zone.Identifier");
}

// No mark, no streams on the file system, a scanner on the stream for a
// moment: the copy goes on. A failure that lasts leaves the installed file
// as it was, and no temporary file.
TEST_F(DownloadMark, AnswersOfTheStreamsRemoval) {
  struct Case {
    const char* what;
    std::deque<DWORD> deletions;
    bool copied;
    int waits;
    DWORD reason;
  };
  const Case cases[] = {
      {"the file had no mark (NTFS)", {ERROR_FILE_NOT_FOUND}, true, 0, 0},
      {"no streams on FAT or exFAT", {ERROR_INVALID_NAME}, true, 0, 0},
      {"a share without streams", {ERROR_NOT_SUPPORTED}, true, 0, 0},
      {"a scanner has the stream open for a moment", std::deque<DWORD>(2, ERROR_SHARING_VIOLATION),
       true, 2, 0},
      {"a scanner that keeps it open", std::deque<DWORD>(6, ERROR_SHARING_VIOLATION), false, 5,
       ERROR_SHARING_VIOLATION},
      {"a disk that fails", {ERROR_IO_DEVICE}, false, 0, ERROR_IO_DEVICE},
  };
  for (const Case& c : cases) {
    script = Script{};
    script.deletions = c.deletions;
    MakeTree(dir.path(), {{"target/a.exe", "old"}});
    int waits = 0;
    const platform::Outcome outcome = Copy(waits);
    EXPECT_EQ(outcome.ok, c.copied) << c.what << ": " << outcome.reason;
    EXPECT_EQ(waits, c.waits) << c.what;
    if (c.copied) {
      EXPECT_EQ(ReadTree(dir / "target"), (Tree{{"a.exe", "new"}})) << c.what;
    } else {
      EXPECT_EQ(outcome.reason, ReasonOf(c.reason)) << c.what;
      EXPECT_EQ(ReadTree(dir / "target"), (Tree{{"a.exe", "old"}})) << c.what;
    }
  }
}

// The shell's dlls copy carries every stream: the mark goes from each file
// it copied, in the subfolders too, and from nothing else.
TEST(DownloadMarkOfTheDllsCopy, GoesFromEachCopiedFile) {
  const FileCalls saved = FileCallsInUse();
  script = Script{};
  FileCallsInUse().deleteFile = FakeDeleteFile;
  TempFolder dir;
  MakeTree(dir.path(), {{"release/dlls/a.dll", "a"},
                        {"release/dlls/card/b.dll", "b"},
                        {"target/dlls/extra.dll", "extra"}});
  const std::vector<platform::CopyFailure> failures =
      platform::ShellCopyFolder(dir / "release/dlls", dir / "target/dlls", nullptr);
  FileCallsInUse() = saved;

  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(ReadTree(dir / "target/dlls"),
            (Tree{{"a.dll", "a"}, {"card/", ""}, {"card/b.dll", "b"}, {"extra.dll", "extra"}}));
  std::vector<std::wstring> calls = script.calls;
  std::sort(calls.begin(), calls.end());
  const Path installed = dir / "target/dlls";
  EXPECT_EQ(calls,
            (std::vector<std::wstring>{
                L"delete " + (installed / L"a.dll").native() + L":Zone.Identifier",
                L"delete " + (installed / L"card" / L"b.dll").native() + L":Zone.Identifier"}));
}

}  // namespace
