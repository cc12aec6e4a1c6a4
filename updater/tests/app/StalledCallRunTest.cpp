// A share that stops answering mid-run: one file call of each kind that a run
// makes is made to stall, through the platform's seams, until a timer of the
// window has ticked kTicks times (two seconds), which it can only do while the
// window's thread processes its events, and the state panel has said what the
// run waits for ("AGUARDANDO <name>"). A call made on the window's own thread
// would wait out its limit without a tick, and the case fails. Once the call
// has returned, the panel says "AGUARDE" again.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "AppTestSupport.h"
#include "UPrincipal.h"

#ifdef _WIN32
#include <windows.h>

#include "FileCalls.h"
#include "ShellCalls.h"
#else
#include "KernelCalls.h"
#endif

using namespace apptest;

namespace {

constexpr int kTickMs = 100;
constexpr int kTicks = 20;

std::atomic<bool> armed{false};
std::atomic<int> ticks{0};
std::atomic<int> ticksWhileStalled{-1};
std::atomic<bool> waitingShown{false};

// The first call after the case's log line stalls; the others pass at once.
void StallIfArmed() {
  if (!armed.exchange(false)) return;
  const int start = ticks;
  // The limit only ends a stall that no tick will: far more than a loaded
  // machine takes for the ticks of a live window, less than the test's timeout.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while ((ticks - start < kTicks || !waitingShown) && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ticksWhileStalled = ticks - start;
}

#ifdef _WIN32
namespace windows_detail = platform::windows_detail;
using Calls = windows_detail::FileCalls;
Calls real = windows_detail::FileCallsInUse();
windows_detail::ShellCalls realShell = windows_detail::ShellCallsInUse();

HANDLE WINAPI StalledCreateFile(LPCWSTR name, DWORD access, DWORD share,
                                LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                HANDLE templateFile) {
  StallIfArmed();
  return real.createFile(name, access, share, security, disposition, flags, templateFile);
}
BOOL WINAPI StalledCopyFileEx(LPCWSTR from, LPCWSTR to, LPPROGRESS_ROUTINE progress, LPVOID data,
                              LPBOOL cancel, DWORD flags) {
  StallIfArmed();
  return real.copyFileEx(from, to, progress, data, cancel, flags);
}
BOOL WINAPI StalledFlush(HANDLE file) {
  StallIfArmed();
  return real.flushFileBuffers(file);
}
// The folder copy takes the shell's ANSI form when both paths fit the code page.
int WINAPI StalledShellA(SHFILEOPSTRUCTA* operation) {
  StallIfArmed();
  return realShell.fileOperationA(operation);
}
int WINAPI StalledShellW(SHFILEOPSTRUCTW* operation) {
  StallIfArmed();
  return realShell.fileOperationW(operation);
}

void StallOpens() { windows_detail::FileCallsInUse().createFile = &StalledCreateFile; }
void StallCopies() { windows_detail::FileCallsInUse().copyFileEx = &StalledCopyFileEx; }
void StallFlushes() { windows_detail::FileCallsInUse().flushFileBuffers = &StalledFlush; }
void StallShell() {
  windows_detail::ShellCallsInUse().fileOperationA = &StalledShellA;
  windows_detail::ShellCallsInUse().fileOperationW = &StalledShellW;
}
void RestoreCalls() {
  windows_detail::FileCallsInUse() = real;
  windows_detail::ShellCallsInUse() = realShell;
}
#else
namespace linux_detail = platform::linux_detail;
linux_detail::KernelCalls real = linux_detail::KernelCallsInUse();

ssize_t StalledCopyFileRange(int in, loff_t* inOffset, int out, loff_t* outOffset,
                             std::size_t length, unsigned int flags) {
  StallIfArmed();
  return real.copyFileRange(in, inOffset, out, outOffset, length, flags);
}
int StalledFsync(int fd) {
  StallIfArmed();
  return real.fsync(fd);
}
int StalledRenameAt2(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned int flags) {
  StallIfArmed();
  return real.renameAt2(fromFolder, from, toFolder, to, flags);
}

void StallCopies() { linux_detail::KernelCallsInUse().copyFileRange = &StalledCopyFileRange; }
void StallFlushes() { linux_detail::KernelCallsInUse().fsync = &StalledFsync; }
void StallRenames() { linux_detail::KernelCallsInUse().renameAt2 = &StalledRenameAt2; }
void RestoreCalls() { linux_detail::KernelCallsInUse() = real; }
#endif

struct StallCase {
  const char* name;
  void (*stall)();
  // The log line after which the next such call stalls (a prefix of it).
  const char* afterLine;
  // The name the state panel gives while it stalls.
  const char* waitedFor;
};

void PrintTo(const StallCase& stallCase, std::ostream* out) { *out << stallCase.name; }

class StalledCallRun : public testing::TestWithParam<StallCase> {
 protected:
  void TearDown() override { RestoreCalls(); }
};

TEST_P(StalledCallRun, TheWindowTicksWhileTheCallStalls) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  WriteFile(box.Release() / "a.dll", "new a");
  WriteFile(box.Release() / "dlls" / "fiscal.dll", "new fiscal");
  WriteFile(box.BackOffice() / "ORDERPAD.INI", "[pad]");
  armed = false;
  ticks = 0;
  ticksWhileStalled = -1;
  waitingShown = false;
  GetParam().stall();
  const QLabel* panel = nullptr;
  const QString waiting = QStringLiteral("AGUARDANDO ") + QString::fromUtf8(GetParam().waitedFor);
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++ticks;
    if (panel != nullptr && panel->text() == waiting) waitingShown = true;
  });
  ticker.start(kTickMs);
  FakePrompts prompts;
  const QString afterLine = QString::fromUtf8(GetParam().afterLine);
  RunOptions options = box.Options();
  // No rewrite of the log between a file's step and the next kind of call.
  options.logRewriteIntervalMs = 3600000;
  // The state panel at the first line after the stall, when there is one.
  std::optional<QString> stateAfter;
  const RunResult run = RunUpdater(prompts, options, [&](TFPrincipal& window, const QString& line) {
    panel = window.findChild<QLabel*>(QStringLiteral("StatusBar1"));
    if (ticksWhileStalled >= 0 && !stateAfter) stateAfter = panel->text();
    if (line.startsWith(afterLine)) armed = true;
  });
  RestoreCalls();

  EXPECT_GE(ticksWhileStalled, kTicks) << "-1: the call never stalled; less: the window stood "
                                          "still while it did";
  EXPECT_TRUE(waitingShown) << waiting.toStdString();
  if (stateAfter) {
    EXPECT_EQ(*stateAfter, "AGUARDE");
  }
  EXPECT_EQ(run.exitStatus, 0) << run.lines.join('\n').toStdString();
  EXPECT_EQ(ReadFile(box.BackOffice() / "a.dll"), "new a");
  EXPECT_EQ(ReadFile(box.BackOffice() / "dlls" / "fiscal.dll"), "new fiscal");
  EXPECT_TRUE(fs::exists(box.BackOffice() / "PRESALE.INI"));
  EXPECT_EQ(ReadFile(box.LogFile()).substr(0, 5), "{\\rtf");
}

INSTANTIATE_TEST_SUITE_P(
    EachKindOfCall, StalledCallRun,
    testing::Values(
#ifdef _WIN32
        StallCase{"OpenInACopyStep", &StallOpens, "Copiando \"a.dll\"", "a.dll"},
        StallCase{"CopyInACopyStep", &StallCopies, "Copiando \"a.dll\"", "a.dll"},
        StallCase{"FlushInACopyStep", &StallFlushes, "Copiando \"a.dll\"", "a.dll"},
        StallCase{"ShellCopyOfDlls", &StallShell, "\"a.dll\" copiado", "dlls"},
        StallCase{"OpenOfTheLog", &StallOpens, "Fim   : ", "atu.txt"}
#else
        StallCase{"CopyInACopyStep", &StallCopies, "Copiando \"a.dll\"", "a.dll"},
        StallCase{"FlushInACopyStep", &StallFlushes, "Copiando \"a.dll\"", "a.dll"},
        StallCase{"RenameOfTheHousekeeping", &StallRenames, "\"a.dll\" copiado", "ORDERPAD.INI"},
        StallCase{"FlushInTheDllsCopy", &StallFlushes, "\"a.dll\" copiado", "dlls"},
        StallCase{"FlushOfTheLog", &StallFlushes, "Fim   : ", "atu.txt"}
#endif
        ),
    [](const testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

}  // namespace
