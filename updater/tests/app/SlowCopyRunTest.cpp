// A copy that lasts keeps the window answering: the copy of a.dll is made
// slow through the platform's seam (a few slices, as from a slow share), each
// slice lasting until a timer of the window's thread has ticked once more,
// which it can only do when the window's events are processed. A window that
// stands still during the copy leaves the first slice waiting out its limit.
// The steps still follow each other: nothing that those events do starts
// another one.
// On Windows the log's wait for a place in use keeps the window live too.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "AppTestSupport.h"
#include "UPrincipal.h"

#ifdef _WIN32
#include <windows.h>

#include "FileCalls.h"
#else
#include "KernelCalls.h"
#endif

using namespace apptest;

namespace {

// The ticks of the test's timer (the window's thread), and on the thread that
// copies those seen at the start of the first slice of the slow copy of a.dll
// and at the end of the last (the copy step of a.dll is under way from its
// announce line to its conclude line).
struct SlowCopy {
  std::atomic<bool> stepOfA{false};
  std::atomic<int> ticks{0};
  int slices = 0;
  int ticksAtFirstSlice = -1;
  int ticksAtLastSlice = -1;
  bool waitedOut = false;
} slow;

void ResetSlowCopy() {
  slow.stepOfA = false;
  slow.ticks = 0;
  slow.slices = 0;
  slow.ticksAtFirstSlice = slow.ticksAtLastSlice = -1;
  slow.waitedOut = false;
}

constexpr int kSlices = 8;
// Far more than any loaded machine takes for one tick of a live window.
constexpr auto kSliceLimit = std::chrono::seconds(20);

// One slice of the slow copy of a.dll, on the thread that copies: until the
// window's timer has ticked once more. Once a slice has waited out its limit
// the others pass at once.
void SlowSlice() {
  if (!slow.stepOfA) return;
  const int start = slow.ticks;
  const auto limit = std::chrono::steady_clock::now() + kSliceLimit;
  while (!slow.waitedOut && slow.ticks == start) {
    if (std::chrono::steady_clock::now() > limit) slow.waitedOut = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (slow.slices++ == 0) slow.ticksAtFirstSlice = start;
  slow.ticksAtLastSlice = slow.ticks;
}

#ifdef _WIN32
namespace windows_detail = platform::windows_detail;

// CopyFileExW from a slow share: the slow slices, then the real copy.
BOOL WINAPI SlowCopyFileEx(LPCWSTR from, LPCWSTR to, LPPROGRESS_ROUTINE progress, LPVOID data,
                           LPBOOL cancel, DWORD flags) {
  for (int slice = 0; slice < kSlices; ++slice) SlowSlice();
  return ::CopyFileExW(from, to, progress, data, cancel, flags);
}

class SlowCopyInUse {
 public:
  SlowCopyInUse() : saved_(windows_detail::FileCallsInUse()) {
    windows_detail::FileCallsInUse().copyFileEx = &SlowCopyFileEx;
  }
  ~SlowCopyInUse() { windows_detail::FileCallsInUse() = saved_; }

 private:
  windows_detail::FileCalls saved_;
};
#else
namespace linux_detail = platform::linux_detail;

decltype(linux_detail::KernelCalls::copyFileRange) realCopyFileRange = nullptr;

// copy_file_range from a slow share: a short, slow slice per call.
ssize_t SlowCopyFileRange(int in, loff_t* inOffset, int out, loff_t* outOffset, std::size_t length,
                          unsigned int flags) {
  SlowSlice();
  return realCopyFileRange(in, inOffset, out, outOffset, std::min<std::size_t>(length, 64 << 10),
                           flags);
}

class SlowCopyInUse {
 public:
  SlowCopyInUse() : saved_(linux_detail::KernelCallsInUse()) {
    realCopyFileRange = saved_.copyFileRange;
    linux_detail::KernelCallsInUse().copyFileRange = &SlowCopyFileRange;
  }
  ~SlowCopyInUse() { linux_detail::KernelCallsInUse() = saved_; }

 private:
  linux_detail::KernelCalls saved_;
};
#endif

TEST(SlowCopyRun, TheWindowsEventsAreProcessedDuringALongCopy) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  // kSlices slices of 64 KiB on Linux; on Windows the fake gives the slices.
  WriteFile(box.Release() / "a.dll", std::string(kSlices * (64 << 10) - 1, 'a'));
  WriteFile(box.Release() / "b.dll", "b");
  ResetSlowCopy();
  const SlowCopyInUse slowCopy;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [] { ++slow.ticks; });
  FakePrompts prompts;
  const RunResult run = RunUpdater(prompts, box.Options(), [&](TFPrincipal&, const QString& line) {
    if (line == QStringLiteral("Copiando \"a.dll\"")) {
      slow.stepOfA = true;
      ticker.start(5);
    }
    if (line == QStringLiteral("\"a.dll\" copiado")) slow.stepOfA = false;
  });

  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_GE(slow.slices, kSlices);
  EXPECT_FALSE(slow.waitedOut) << "the window's events waited for the end of the copy";
  EXPECT_GE(slow.ticksAtLastSlice - slow.ticksAtFirstSlice, slow.slices);
  const QStringList steps{"Copiando \"a.dll\"", "\"a.dll\" copiado", "Copiando \"b.dll\"",
                          "\"b.dll\" copiado"};
  const qsizetype first = run.lines.indexOf(steps[0]);
  ASSERT_GE(first, 0);
  EXPECT_EQ(run.lines.mid(first, steps.size()), steps);
  EXPECT_EQ(ReadFile(box.BackOffice() / "a.dll").size(), std::size_t{kSlices * (64 << 10) - 1});
}

#ifdef _WIN32
// c:\atu.txt held open by another program for a second and a half: the log
// waits for it with the window's events processed, which is also what lets
// the timer here let go of the file, and is then saved in its first place.
TEST(SlowCopyRun, TheLogWaitsForItsPlaceWithTheWindowLive) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  WriteFile(box.Release() / "a.dll", "a");
  WriteFile(box.LogFile(), "old log");
  HANDLE holder = ::CreateFileW(box.LogFile().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE) << ::GetLastError();
  FakePrompts prompts;
  const RunResult run =
      RunUpdater(prompts, box.Options(), [&](TFPrincipal& w, const QString& line) {
        if (line != QStringLiteral("ATUALIZAÇÃO CONCLUÍDA")) return;
        QTimer::singleShot(1500, &w, [&holder] {
          ::CloseHandle(holder);
          holder = INVALID_HANDLE_VALUE;
        });
      });
  if (holder != INVALID_HANDLE_VALUE) ::CloseHandle(holder);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(ReadFile(box.LogFile()).substr(0, 5), "{\\rtf");
  EXPECT_FALSE(fs::exists(box.Mnt() / "d" / "atu.txt"));
}
#endif

}  // namespace
