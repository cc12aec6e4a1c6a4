// The log on the disk while a run goes on: at each step, the lines so far
// closed by "ATUALIZAÇÃO INTERROMPIDA"; at the session's forced end, the lines
// so far closed by the line that says so; at the end, the run's final log.
// Also the run without a helper thread for its file calls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "AppTestSupport.h"
#include "LogLines.h"
#include "StatusLogRtf.h"
#include "UPrincipal.h"
#include "WindowLive.h"

using namespace apptest;

namespace {

std::vector<std::string> Utf8(const QStringList& lines) {
  std::vector<std::string> out;
  for (const QString& line : lines) out.push_back(line.toStdString());
  return out;
}

std::string Document(const QStringList& lines) { return core::StatusLogRtf(Utf8(lines)); }

// A release of three files, a dlls folder and an NFe folder, over an
// installation in the default folder.
void LayOutRelease(const Sandbox& box) {
  fs::create_directories(box.BackOffice());
  for (const char* name : {"a.dll", "b.dll", "c.dll"}) WriteFile(box.Release() / name, name);
  WriteFile(box.Release() / "dlls" / "fiscal.dll", "fiscal");
  WriteFile(box.Release() / "NFe" / "n.xml", "n");
}

// The run's start line, as its summary gives it.
QString StartLineOf(const QStringList& lines) {
  for (const QString& line : lines)
    if (line.startsWith(QStringLiteral("Início: "))) return line;
  return {};
}

TEST(LogOnDisk, EachStepFindsTheLinesBeforeItOnTheDiskAndTheEndTheFinalLog) {
  struct Case {
    const char* what;
    int intervalMs;
    bool everyFile;
  };
  for (const Case& c :
       {Case{"a rewrite after every file", 0, true},
        Case{"files within the interval wait for the phase's end", 3600000, false}}) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    LayOutRelease(box);
    RunOptions options = box.Options();
    options.logRewriteIntervalMs = c.intervalMs;
    FakePrompts prompts;
    // At each step's first line: the log on the disk, and the lines before.
    std::vector<std::pair<std::string, QStringList>> atSteps;
    QStringList before;
    const RunResult run = RunUpdater(prompts, options, [&](TFPrincipal&, const QString& line) {
      if (line.startsWith(QStringLiteral("Copiando ")))
        atSteps.emplace_back(ReadFile(box.LogFile()), before);
      before << line;
    });

    ASSERT_EQ(run.exitStatus, 0) << run.lines.join('\n').toStdString();
    ASSERT_EQ(atSteps.size(), 4u);
    const QString start = StartLineOf(run.lines);
    const QStringList closing = {"ATUALIZAÇÃO INTERROMPIDA", start, "************"};
    const QStringList header = run.lines.mid(0, 5);
    for (std::size_t i = 0; i < atSteps.size(); ++i) {
      const QStringList& lines = atSteps[i].second;
      // Without a rewrite per file, the phase's own files are not on the
      // disk yet: the header, or all up to the NFe phase's start.
      const QStringList written = c.everyFile || i == 0 ? lines : i < 3 ? header : lines;
      EXPECT_EQ(atSteps[i].first, Document(written + closing))
          << "before " << lines.size() << " lines";
    }
    EXPECT_EQ(ReadFile(box.LogFile()), Document(run.lines));
  }
}

TEST(LogOnDisk, TheLogBeforeTheEndIsRemovedWhereTheFinalLogGoesElsewhere) {
  Sandbox box;
  LayOutRelease(box);
  // c:\atu.txt cannot be written at the start, and can once the run is on.
  fs::create_directories(box.LogFile());
  const fs::path driveRootLog = box.Mnt() / "d" / "atu.txt";
  FakePrompts prompts;
  bool interimAtDriveRoot = false;
  const RunResult run = RunUpdater(prompts, box.Options(), [&](TFPrincipal&, const QString& line) {
    if (line != "Copiando \"a.dll\"") return;
    interimAtDriveRoot = fs::is_regular_file(driveRootLog);
    fs::remove(box.LogFile());
  });

  ASSERT_EQ(run.exitStatus, 0) << run.lines.join('\n').toStdString();
  EXPECT_TRUE(interimAtDriveRoot);
  EXPECT_EQ(ReadFile(box.LogFile()), Document(run.lines));
  EXPECT_FALSE(fs::exists(driveRootLog));
}

// The session's end as Qt brings it to the program: a quit, which Qt makes
// of an X session manager's "die" and, after aboutToQuit, of Windows'
// WM_ENDSESSION with TRUE (the real message is sent to the real program
// under Wine by wine-session-end.sh: the tests' minimal platform has no
// native window to send it to).
void EndTheSession() {
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
}

TEST(LogOnDisk, TheSessionsForcedEndWritesItsLogAtOnceAndNoRewriteReplacesIt) {
  Sandbox box;
  LayOutRelease(box);
  RunOptions options = box.Options();
  options.logRewriteIntervalMs = 0;
  FakePrompts prompts;
  bool visibleAtEnd = false;
  std::string onDiskAtEnd, onDiskAfter;
  std::string endBefore, endAfter;
  const RunResult run = RunUpdater(prompts, options, [&](TFPrincipal& window, const QString& line) {
    if (line == "\"b.dll\" copiado") {
      endBefore = core::EndTimeLine(platform::LocalTimeOfDay());
      EndTheSession();
      endAfter = core::EndTimeLine(platform::LocalTimeOfDay());
      onDiskAtEnd = ReadFile(box.LogFile());
      visibleAtEnd = window.isVisible();
    }
    if (line == "Copiando \"c.dll\"") onDiskAfter = ReadFile(box.LogFile());
  });

  // The system had not ended the program: the run went on to its end.
  ASSERT_EQ(run.exitStatus, 0) << run.lines.join('\n').toStdString();
  EXPECT_TRUE(visibleAtEnd);
  const QStringList lines = run.lines.mid(0, run.lines.indexOf("\"b.dll\" copiado") + 1);
  const QString start = StartLineOf(run.lines);
  const QString sessionLine = "ATUALIZAÇÃO INTERROMPIDA PELO ENCERRAMENTO DA SESSÃO";
  const std::string expected[] = {
      Document(lines + QStringList{sessionLine, start, QString::fromStdString(endBefore)}),
      Document(lines + QStringList{sessionLine, start, QString::fromStdString(endAfter)})};
  EXPECT_TRUE(onDiskAtEnd == expected[0] || onDiskAtEnd == expected[1]) << onDiskAtEnd;
  EXPECT_EQ(onDiskAfter, onDiskAtEnd);
  EXPECT_EQ(ReadFile(box.LogFile()), Document(run.lines));
}

// A system out of threads: every file call of the run is made on the
// window's thread, and the run is the same.
class NoHelperThread : public testing::Test {
 protected:
  void SetUp() override {
    starts = 0;
    window_live_detail::HelperCallsInUse().start = [](std::function<void()>) -> std::thread {
      ++starts;
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
  }
  void TearDown() override { window_live_detail::HelperCallsInUse() = real_; }

  static inline int starts = 0;

 private:
  window_live_detail::HelperCalls real_ = window_live_detail::HelperCallsInUse();
};

TEST_F(NoHelperThread, EveryCallRunsOnTheWindowsThreadAndTheRunEndsClean) {
  Sandbox box;
  LayOutRelease(box);
  WriteFile(box.BackOffice() / "ORDERPAD.INI", "[pad]");
  FakePrompts prompts;
  const RunResult run = RunUpdater(prompts, box.Options());

  EXPECT_GT(starts, 10);
  ASSERT_EQ(run.exitStatus, 0) << run.lines.join('\n').toStdString();
  for (const char* name : {"a.dll", "b.dll", "c.dll"})
    EXPECT_EQ(ReadFile(box.BackOffice() / name), name);
  EXPECT_EQ(ReadFile(box.BackOffice() / "dlls" / "fiscal.dll"), "fiscal");
  EXPECT_EQ(ReadFile(box.BackOffice() / "NFe" / "n.xml"), "n");
  EXPECT_TRUE(fs::exists(box.BackOffice() / "PRESALE.INI"));
  EXPECT_EQ(ReadFile(box.LogFile()), Document(run.lines));
}

}  // namespace
