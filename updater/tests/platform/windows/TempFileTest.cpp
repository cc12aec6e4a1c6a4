// The temporary file of the safe replacement on Windows: hidden until the
// rename, removed through the handle that holds it when the replacement
// fails (even with a scanner that opens it as soon as it is closed), its
// leftovers recognised in any letter case; the right to change permissions
// asked for only when permissions are carried over; a failed flush reported.
//
// Through the seam over the file calls (FileCalls.h) where Wine cannot show
// the case: a share's "Change" permission, a scanner, a disk that fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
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
using platform::windows_detail::kFileDispositionInfoEx;
using platform::windows_detail::kFileRenameInfoEx;
using platform::windows_detail::ReasonOf;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;

bool IsTempName(const std::wstring& name) { return name.find(L".pravex-") != std::wstring::npos; }

DWORD AttributesOfHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  return ::GetFileInformationByHandle(file, &info) ? info.dwFileAttributes
                                                   : INVALID_FILE_ATTRIBUTES;
}

// The attributes as the file holds them. Asked through a handle: by name,
// Wine calls every name that starts with a dot hidden.
DWORD AttributesOf(const Path& file) {
  const HANDLE handle = ::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
  const DWORD attributes = AttributesOfHandle(handle);
  ::CloseHandle(handle);
  return attributes;
}

// The attributes of the one temporary file in `folder`, or
// INVALID_FILE_ATTRIBUTES when there is none.
DWORD TempAttributesIn(const Path& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW((folder / L".*.pravex-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
  ::FindClose(search);
  return AttributesOf(folder / found.cFileName);
}

// What the stand-ins answer and what they saw. Once a list of answers is used
// up, a call does what Windows 10 on NTFS would (the POSIX-semantics rename
// and deletion done with the plain forms that Wine has).
struct Script {
  std::deque<DWORD> renames;  // the rename through the handle
  std::deque<DWORD> moves;    // MoveFileExW
  std::deque<DWORD> flushes;  // FlushFileBuffers; 0 lets one pass
  bool refuseDispositionEx = false;
  bool refuseWriteDac = false;  // a share with the "Change" permission
  bool scanOnClose = false;     // a scanner opens a closed temporary file

  std::vector<DWORD> accesses;  // of every open
  std::vector<FILE_INFO_BY_HANDLE_CLASS> dispositions;
  HANDLE markedHandle = nullptr;  // the handle marked for deletion...
  bool closedAfterMark = false;   // ... and closed after that
  std::vector<DWORD> attributesAtRename;
  int flushCalls = 0;
  HANDLE scanner = INVALID_HANDLE_VALUE;
};
Script script;

BOOL Refuse(std::deque<DWORD>& answers) {
  ::SetLastError(answers.front());
  answers.pop_front();
  return FALSE;
}

HANDLE WINAPI FakeCreateFile(LPCWSTR name, DWORD access, DWORD share,
                             LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                             HANDLE templateFile) {
  script.accesses.push_back(access);
  if (script.refuseWriteDac && (access & WRITE_DAC) != 0) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return ::CreateFileW(name, access, share, security, disposition, flags, templateFile);
}

// The plain form of a rename or a deletion mark, which Wine has.
BOOL PlainForm(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size) {
  if (kind == kFileDispositionInfoEx) {
    FILE_DISPOSITION_INFO plain{(static_cast<const DWORD*>(info)[0] & 1) != 0};
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &plain, sizeof plain);
  }
  std::vector<char> copy(static_cast<const char*>(info), static_cast<const char*>(info) + size);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(copy.data());
  rename->ReplaceIfExists = (static_cast<const FILE_RENAME_INFO*>(info)->Flags & 1) != 0;
  return ::SetFileInformationByHandle(file, FileRenameInfo, rename, size);
}

BOOL WINAPI FakeSetFileInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                   DWORD size) {
  if (kind == kFileRenameInfoEx) {
    script.attributesAtRename.push_back(AttributesOfHandle(file));
    if (!script.renames.empty()) return Refuse(script.renames);
    return PlainForm(file, kind, info, size);
  }
  if (kind == kFileDispositionInfoEx || kind == FileDispositionInfo) {
    script.dispositions.push_back(kind);
    script.markedHandle = file;
    if (kind == kFileDispositionInfoEx && script.refuseDispositionEx) {
      ::SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (kind == kFileDispositionInfoEx) return PlainForm(file, kind, info, size);
  }
  return ::SetFileInformationByHandle(file, kind, info, size);
}

BOOL WINAPI FakeMoveFileEx(LPCWSTR from, LPCWSTR to, DWORD flags) {
  script.attributesAtRename.push_back(AttributesOf(from));
  if (!script.moves.empty()) return Refuse(script.moves);
  return ::MoveFileExW(from, to, flags);
}

BOOL WINAPI FakeFlushFileBuffers(HANDLE file) {
  ++script.flushCalls;
  if (!script.flushes.empty()) {
    const DWORD answer = script.flushes.front();
    script.flushes.pop_front();
    if (answer != 0) {
      ::SetLastError(answer);
      return FALSE;
    }
  }
  return ::FlushFileBuffers(file);
}

// Closes the handle; an on-access scanner then opens the file that was
// written, without delete sharing, as scanners do when a file is closed.
Path* scannedFolder = nullptr;
BOOL WINAPI FakeCloseHandle(HANDLE handle) {
  if (handle == script.markedHandle) script.closedAfterMark = true;
  const BOOL closed = ::CloseHandle(handle);
  if (script.scanOnClose && scannedFolder != nullptr && script.scanner == INVALID_HANDLE_VALUE) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((*scannedFolder / L".*.pravex-*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      ::FindClose(search);
      script.scanner =
          ::CreateFileW((*scannedFolder / found.cFileName).c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
  }
  return closed;
}

std::deque<DWORD> Times(int count, DWORD error) { return std::deque<DWORD>(count, error); }

// An installed a.dll ("old") and the release's ("new"), with the stand-ins
// in place for the test's length.
class TempFileSeam : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FileCallsInUse();
    FileCalls& calls = FileCallsInUse();
    calls.createFile = FakeCreateFile;
    calls.setFileInformationByHandle = FakeSetFileInformation;
    calls.moveFileEx = FakeMoveFileEx;
    calls.flushFileBuffers = FakeFlushFileBuffers;
    calls.closeHandle = FakeCloseHandle;
    script = Script{};
    MakeTree(dir.path(), {{"release/a.dll", "new"}, {"target/a.dll", "old"}});
    target_ = dir / "target";
    scannedFolder = &target_;
  }
  void TearDown() override {
    if (script.scanner != INVALID_HANDLE_VALUE) ::CloseHandle(script.scanner);
    scannedFolder = nullptr;
    FileCallsInUse() = saved_;
  }

  platform::Outcome Copy(const platform::InUseWait& wait = [](int) {}) {
    return platform::CopyFileReplacing(dir / "release/a.dll", dir / "target/a.dll", wait);
  }
  // The target as it is while a scanner may still hold a temporary file.
  Tree Target() const { return ReadTree(target_); }

  TempFolder dir;

 private:
  Path target_;
  FileCalls saved_{};
};

// A failed replacement marks its temporary file for deletion through the
// handle that holds it, before closing that handle, so that a scanner that
// opens the file when it is closed finds it gone instead of keeping it (the
// delete by name after the close failed then, and a full-size copy stayed).
TEST_F(TempFileSeam, AFailureRemovesTheTemporaryFileThroughItsHandle) {
  struct Case {
    const char* what;
    std::deque<DWORD> renames, moves, flushes;
    bool refuseEx;
    std::vector<FILE_INFO_BY_HANDLE_CLASS> dispositions;
    bool scanOnClose;
  };
  // By name the handle is closed for MoveFileExW; a scanner that kept the
  // file from then on would keep it from being held again, so that case has
  // no scanner.
  const Case cases[] = {
      {"the rename fails", {ERROR_DISK_FULL}, {}, {}, false, {kFileDispositionInfoEx}, true},
      {"no POSIX deletion (FAT, older systems)",
       {ERROR_DISK_FULL},
       {},
       {},
       true,
       {kFileDispositionInfoEx, FileDispositionInfo},
       true},
      {"the rename by name fails, the file held again",
       {ERROR_NOT_SUPPORTED},
       {ERROR_DISK_FULL},
       {},
       false,
       {kFileDispositionInfoEx},
       false},
      {"the flush before the rename fails",
       {},
       {},
       {ERROR_IO_DEVICE},
       false,
       {kFileDispositionInfoEx},
       true},
  };
  for (const Case& c : cases) {
    script = Script{};
    script.renames = c.renames;
    script.moves = c.moves;
    script.flushes = c.flushes;
    script.refuseDispositionEx = c.refuseEx;
    script.scanOnClose = c.scanOnClose;
    const platform::Outcome outcome = Copy();
    EXPECT_FALSE(outcome.ok) << c.what;
    EXPECT_EQ(script.dispositions, c.dispositions) << c.what;
    EXPECT_TRUE(script.closedAfterMark) << c.what;
    EXPECT_EQ(script.scanner, INVALID_HANDLE_VALUE)
        << c.what << ": the scanner got the temporary file";
    EXPECT_EQ(Target(), (Tree{{"a.dll", "old"}})) << c.what;
    if (script.scanner != INVALID_HANDLE_VALUE) ::CloseHandle(script.scanner);
  }
}

// The log's replacement removes its temporary file the same way.
TEST_F(TempFileSeam, AFailedLogWriteRemovesItsTemporaryFileThroughItsHandle) {
  script.renames = {ERROR_DISK_FULL};
  script.scanOnClose = true;
  EXPECT_FALSE(platform::WriteFileReplacing(dir / "target/a.dll", "log").ok);
  EXPECT_EQ(script.dispositions, (std::vector<FILE_INFO_BY_HANDLE_CLASS>{kFileDispositionInfoEx}));
  EXPECT_EQ(script.scanner, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Target(), (Tree{{"a.dll", "old"}}));
}

// Hidden while the copy waits for a refusal to pass, shown with the source's
// attributes (but the read-only one) for each try of the rename, so that the
// installed file has them from the rename on: through the handle and by name.
TEST_F(TempFileSeam, HiddenDuringTheWaitsAndShownForEachRename) {
  const auto hidden = [](DWORD attributes) { return (attributes & FILE_ATTRIBUTE_HIDDEN) != 0; };
  const auto final = [](DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY)) == 0;
  };
  ASSERT_TRUE(::SetFileAttributesW((dir / "release/a.dll").c_str(), FILE_ATTRIBUTE_READONLY));
  struct Case {
    const char* what;
    std::deque<DWORD> renames, moves;
    int tries;
  };
  const Case cases[] = {
      {"through the handle", Times(2, ERROR_SHARING_VIOLATION), {}, 3},
      {"by name", {ERROR_INVALID_PARAMETER}, Times(2, ERROR_ACCESS_DENIED), 4},
  };
  for (const Case& c : cases) {
    script = Script{};
    script.renames = c.renames;
    script.moves = c.moves;
    std::vector<bool> hiddenDuringWaits;
    const platform::Outcome outcome =
        Copy([&](int) { hiddenDuringWaits.push_back(hidden(TempAttributesIn(dir / "target"))); });
    EXPECT_TRUE(outcome.ok) << c.what << ": " << outcome.reason;
    EXPECT_EQ(hiddenDuringWaits, (std::vector<bool>{true, true})) << c.what;
    EXPECT_EQ(script.attributesAtRename.size(), std::size_t(c.tries)) << c.what;
    for (const DWORD attributes : script.attributesAtRename)
      EXPECT_TRUE(final(attributes)) << c.what;
    EXPECT_TRUE(final(AttributesOf(dir / "target/a.dll"))) << c.what;
    EXPECT_EQ(Target(), (Tree{{"a.dll", "new"}})) << c.what;
  }
  ::SetFileAttributesW((dir / "release/a.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The flush after the rename through the handle is checked like the one
// before it: a failure is a failed copy, with the system's reason, though
// the new file is in place. The rename by name has no handle to flush.
TEST_F(TempFileSeam, AFailedFlushIsAFailedCopy) {
  struct Case {
    const char* what;
    std::deque<DWORD> renames, flushes;
    bool ok;
    int flushCalls;
    const char* installed;
  };
  const Case cases[] = {
      {"both flushes pass", {}, {}, true, 2, "new"},
      {"the flush before the rename fails", {}, {ERROR_IO_DEVICE}, false, 1, "old"},
      {"the flush after the rename fails", {}, {0, ERROR_IO_DEVICE}, false, 2, "new"},
      {"by name: only the flush before the rename", {ERROR_NOT_SUPPORTED}, {}, true, 1, "new"},
  };
  for (const Case& c : cases) {
    script = Script{};
    script.renames = c.renames;
    script.flushes = c.flushes;
    MakeTree(dir.path(), {{"target/a.dll", "old"}});
    const platform::Outcome outcome = Copy();
    EXPECT_EQ(outcome.ok, c.ok) << c.what;
    EXPECT_EQ(outcome.reason, c.ok ? "" : ReasonOf(ERROR_IO_DEVICE)) << c.what;
    EXPECT_EQ(script.flushCalls, c.flushCalls) << c.what;
    EXPECT_EQ(Target(), (Tree{{"a.dll", c.installed}})) << c.what;
  }
}

// A share whose "Change" permission does not give WRITE_DAC: the copies and
// the log are written all the same, without the old file's permissions. The
// right is asked for only where a replaced file's permissions are carried.
TEST_F(TempFileSeam, WriteDacOnlyWhenCarryingPermissionsAndNotNeeded) {
  const auto askedWriteDac = [] {
    int count = 0;
    for (const DWORD access : script.accesses) count += (access & WRITE_DAC) != 0 ? 1 : 0;
    return count;
  };
  struct Case {
    const char* what;
    const char* destination;
    bool log;
    int writeDacOpens;
  };
  const Case cases[] = {
      {"copy over an installed file", "target/a.dll", false, 1},
      {"copy of a new file", "target/b.dll", false, 0},
      {"log over the previous one", "target/a.dll", true, 1},
      {"new log", "target/atu.txt", true, 0},
  };
  for (const bool changeOnly : {false, true}) {
    for (const Case& c : cases) {
      script = Script{};
      script.refuseWriteDac = changeOnly;
      MakeTree(dir.path(), {{"target/a.dll", "old"}});
      ::DeleteFileW((dir / "target/b.dll").c_str());
      ::DeleteFileW((dir / "target/atu.txt").c_str());
      const Path to = dir / c.destination;
      const platform::Outcome outcome =
          c.log ? platform::WriteFileReplacing(to, "log")
                : platform::CopyFileReplacing(dir / "release/a.dll", to);
      EXPECT_TRUE(outcome.ok) << c.what << (changeOnly ? " (Change)" : "") << ": "
                              << outcome.reason;
      EXPECT_EQ(askedWriteDac(), c.writeDacOpens) << c.what << (changeOnly ? " (Change)" : "");
      EXPECT_EQ(testing_tree::ReadFile(to), c.log ? "log" : "new") << c.what;
    }
  }
}

// For real: the leftovers of a killed run are recognised whatever the letter
// case of the name they were made for, since Windows finds the installed
// file in any case; other names' leftovers stay.
TEST(WindowsSafeCopy, RemovesLeftoversMadeForTheNameInAnotherLetterCase) {
  TempFolder dir;
  MakeTree(dir.path(), {{"release/a.dll", "new"},
                        {"target/A.DLL", "old"},
                        {"target/.A.DLL.pravex-abc123", "left by a kill"},
                        {"target/.a.Dll.pravex-XYZ789", "left by another"},
                        {"target/.b.dll.pravex-abc123", "other name"}});
  ASSERT_TRUE(platform::CopyFileReplacing(dir / "release/a.dll", dir / "target/a.dll").ok);
  std::vector<std::wstring> leftovers;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "target")) {
    if (IsTempName(entry.path().filename().native()))
      leftovers.push_back(entry.path().filename().native());
  }
  EXPECT_EQ(leftovers, (std::vector<std::wstring>{L".b.dll.pravex-abc123"}));
}

}  // namespace
