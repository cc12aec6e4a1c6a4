// The names of the programs that hold a file in use, through a fake Restart
// Manager (Wine's lists no holder): the line a user reads when a copy gives
// up on a file in use.
#include <windows.h>

#include <restartmanager.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "Holders.h"
#include "Platform.h"
#include "RestartManagerCalls.h"
#include "TempTree.h"

namespace {

namespace windows_detail = platform::windows_detail;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;

// What the fake Restart Manager answers, and what it was asked.
struct FakeRestartManager {
  DWORD startResult = ERROR_SUCCESS;
  DWORD listResult = ERROR_SUCCESS;
  std::vector<RM_PROCESS_INFO> holders;
  std::vector<std::wstring> registered;
  int sessionsOpen = 0;
} fake;

constexpr DWORD kSession = 42;

DWORD WINAPI FakeStart(DWORD* session, DWORD, WCHAR key[]) {
  if (fake.startResult != ERROR_SUCCESS) return fake.startResult;
  *session = kSession;
  key[0] = L'\0';
  ++fake.sessionsOpen;
  return ERROR_SUCCESS;
}

DWORD WINAPI FakeRegister(DWORD session, UINT count, LPCWSTR files[], UINT, RM_UNIQUE_PROCESS[],
                          UINT, LPCWSTR[]) {
  if (session != kSession) return ERROR_INVALID_HANDLE;
  for (UINT i = 0; i < count; ++i) fake.registered.emplace_back(files[i]);
  return ERROR_SUCCESS;
}

// As RmGetList: the size needed always, the holders only when they fit.
DWORD WINAPI FakeGetList(DWORD session, UINT* needed, UINT* count, RM_PROCESS_INFO holders[],
                         LPDWORD reasons) {
  if (session != kSession) return ERROR_INVALID_HANDLE;
  if (fake.listResult != ERROR_SUCCESS) return fake.listResult;
  *reasons = 0;
  *needed = static_cast<UINT>(fake.holders.size());
  if (*count < fake.holders.size()) return ERROR_MORE_DATA;
  for (std::size_t i = 0; i < fake.holders.size(); ++i) holders[i] = fake.holders[i];
  *count = static_cast<UINT>(fake.holders.size());
  return ERROR_SUCCESS;
}

DWORD WINAPI FakeEnd(DWORD session) {
  if (session == kSession) --fake.sessionsOpen;
  return ERROR_SUCCESS;
}

// Puts the fake in place of the Restart Manager for the life of the object.
class FakeRestartManagerInUse {
 public:
  FakeRestartManagerInUse() : saved_(windows_detail::RestartManagerCallsInUse()) {
    fake = {};
    windows_detail::RestartManagerCallsInUse() = {&FakeStart, &FakeRegister, &FakeGetList,
                                                  &FakeEnd};
  }
  ~FakeRestartManagerInUse() { windows_detail::RestartManagerCallsInUse() = saved_; }
  FakeRestartManagerInUse(const FakeRestartManagerInUse&) = delete;
  FakeRestartManagerInUse& operator=(const FakeRestartManagerInUse&) = delete;

 private:
  windows_detail::RestartManagerCalls saved_;
};

// A holder that this process cannot ask about (no process has id 0 for it),
// known only by the name the Restart Manager gives.
RM_PROCESS_INFO NamedOnly(const wchar_t* name) {
  RM_PROCESS_INFO holder{};
  holder.Process.dwProcessId = 0;
  std::wcsncpy(holder.strAppName, name, CCH_RM_MAX_APP_NAME);
  return holder;
}

// This very process, with its start time, under a friendly name that its
// program's file name wins over.
RM_PROCESS_INFO ThisProcess() {
  RM_PROCESS_INFO holder = NamedOnly(L"Testes da plataforma");
  holder.Process.dwProcessId = ::GetCurrentProcessId();
  FILETIME exited, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &holder.Process.ProcessStartTime, &exited, &kernel,
                    &user);
  return holder;
}

// The file name of this test program, as the line shows it.
std::string ThisProgramFile() {
  wchar_t path[MAX_PATH];
  const DWORD size = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return platform::DisplayText(platform::Path(std::wstring(path, size)).filename());
}

TEST(FileHolders, TheReasonNamesTheProgramsThatHoldTheFile) {
  const std::string inUse(platform::kInUseReason);
  RM_PROCESS_INFO reused = ThisProcess();
  reused.Process.ProcessStartTime.dwLowDateTime ^= 1;  // the id now names another process
  std::wcsncpy(reused.strAppName, L"Caixa.exe", CCH_RM_MAX_APP_NAME);
  struct Case {
    const char* what;
    std::vector<RM_PROCESS_INFO> holders;
    DWORD startResult, listResult;
    std::string reason;
  };
  const Case cases[] = {
      {"one holder known by name",
       {NamedOnly(L"GTarvo.exe")},
       ERROR_SUCCESS,
       ERROR_SUCCESS,
       inUse + " (GTarvo.exe)"},
      {"the program's file name first",
       {ThisProcess()},
       ERROR_SUCCESS,
       ERROR_SUCCESS,
       inUse + " (" + ThisProgramFile() + ")"},
      {"several, each once, joined by commas",
       {NamedOnly(L"GTarvo.exe"), ThisProcess(), NamedOnly(L"gtarvo.EXE"), ThisProcess(), reused},
       ERROR_SUCCESS,
       ERROR_SUCCESS,
       inUse + " (GTarvo.exe, " + ThisProgramFile() + ", Caixa.exe)"},
      {"names outside the ANSI code page",
       {NamedOnly(L"\u0141\u00F3d\u017A.exe")},
       ERROR_SUCCESS,
       ERROR_SUCCESS,
       inUse + " (\xC5\x81\xC3\xB3\x64\xC5\xBA.exe)"},
      {"no holder found", {}, ERROR_SUCCESS, ERROR_SUCCESS, inUse},
      {"a holder without a name", {NamedOnly(L"")}, ERROR_SUCCESS, ERROR_SUCCESS, inUse},
      {"no session", {NamedOnly(L"GTarvo.exe")}, ERROR_WRITE_FAULT, ERROR_SUCCESS, inUse},
      {"no list", {NamedOnly(L"GTarvo.exe")}, ERROR_SUCCESS, ERROR_ACCESS_DENIED, inUse},
  };
  const FakeRestartManagerInUse restartManager;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake = {c.startResult, c.listResult, c.holders, {}, 0};
    EXPECT_EQ(windows_detail::InUseReasonFor(L"C:\\Norvale\\GTarvo\\a.dll"), c.reason);
    EXPECT_EQ(fake.sessionsOpen, 0) << "every session is ended";
    if (c.startResult == ERROR_SUCCESS) {
      EXPECT_EQ(fake.registered, std::vector<std::wstring>{L"C:\\Norvale\\GTarvo\\a.dll"});
    }
  }
}

// A copy that gives up on a destination in use (held without delete sharing,
// as a running program holds its file) names the program in its reason.
TEST(FileHolders, ACopyThatGivesUpOnAFileInUseNamesItsHolder) {
  TempFolder dir;
  MakeTree(dir.path(), {{"release/a.dll", "new"}, {"target/a.dll", "old"}});
  const HANDLE holder = ::CreateFileW((dir / "target/a.dll").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE) << ::GetLastError();
  const FakeRestartManagerInUse restartManager;
  fake.holders = {NamedOnly(L"GTarvo.exe")};
  const platform::Outcome outcome =
      platform::CopyFileReplacing(dir / "release/a.dll", dir / "target/a.dll", [](int) {});
  ::CloseHandle(holder);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.reason, std::string(platform::kInUseReason) + " (GTarvo.exe)");
  ASSERT_EQ(fake.registered.size(), 1u);
  EXPECT_EQ(platform::Path(fake.registered[0]).filename(), platform::Path(L"a.dll"));
  EXPECT_EQ(ReadTree(dir / "target"), (Tree{{"a.dll", "old"}}));
}

}  // namespace
