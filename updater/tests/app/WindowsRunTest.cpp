// What only the Windows program has: the own file named in another letter
// case, a destination in use while the window stays live and says so, and
// Qt's texts in Portuguese compiled in.
#include <windows.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QTranslator>

#include "AppTestSupport.h"
#include "BusyBar.h"
#include "UPrincipal.h"

using namespace apptest;

// GetModuleFileNameW gives the name as typed at launch ("pravex" gives
// pravex.EXE), the listing as stored: the updater still passes itself over.
TEST(WindowsRun, OwnFileStartedInAnotherLetterCaseIsPassedOver) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  WriteFile(box.Release() / "Pravex.exe", "updater");
  WriteFile(box.Release() / "z.dll", "z");
  RunOptions options = box.Options();
  options.ownExecutable = box.Release() / "pravex.EXE";
  FakePrompts prompts;
  const RunResult run = RunUpdater(prompts, options);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(TreeOf(box.BackOffice()), std::vector<std::string>{"z.dll"});
  EXPECT_TRUE(run.lines.contains(QStringLiteral("\"z.dll\" copiado")));
}

QString StateText(TFPrincipal& window) {
  return window.findChild<QLabel*>(QStringLiteral("StatusBar1"))->text();
}

// Another program holds the installed file open and lets go after a second
// and a half: a reader without delete sharing (as a running program holds its
// own file) or a scanner with full sharing. The copy waits, the busy bar
// moves, the state panel names the file it waits for and then shows its own
// text again, and the file is replaced with the usual two lines.
TEST(WindowsRun, DestinationInUseIsWaitedForWithTheWindowLive) {
  for (const DWORD sharing :
       {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
    Sandbox box;
    WriteFile(box.Release() / "a.dll", "new");
    WriteFile(box.BackOffice() / "a.dll", "old");
    HANDLE holder = ::CreateFileW((box.BackOffice() / "a.dll").c_str(), GENERIC_READ, sharing,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    FakePrompts prompts;
    int bandAtAnnounce = -1;
    bool bandMoved = false;
    bool sawWaiting = false;
    QString stateAfter;
    const RunResult run =
        RunUpdater(prompts, box.Options(), [&](TFPrincipal& w, const QString& line) {
          const auto* bar = w.findChild<BusyBar*>(QStringLiteral("pbGeral"));
          if (line == "Copiando \"a.dll\"") {
            bandAtAnnounce = bar->BandLeft();
            TFPrincipal* window = &w;
            // The panel is looked at all along the hold, not at one moment
            // that a loaded machine may reach before the first wait.
            auto* watch = new QTimer(&w);
            QObject::connect(watch, &QTimer::timeout, &w, [&sawWaiting, window] {
              if (StateText(*window) == "AGUARDANDO a.dll") sawWaiting = true;
            });
            watch->start(50);
            QTimer::singleShot(1500, &w, [&holder, watch] {
              watch->stop();
              ::CloseHandle(holder);
              holder = INVALID_HANDLE_VALUE;
            });
          }
          if (line == "\"a.dll\" copiado") {
            bandMoved = bar->BandLeft() != bandAtAnnounce;
            stateAfter = StateText(w);
          }
        });
    if (holder != INVALID_HANDLE_VALUE) ::CloseHandle(holder);
    EXPECT_EQ(run.exitStatus, 0) << sharing;
    EXPECT_TRUE(bandMoved) << "the busy bar stood still while the copy waited; sharing " << sharing;
    EXPECT_TRUE(sawWaiting) << "the state panel never named the file waited for; sharing "
                            << sharing;
    EXPECT_EQ(stateAfter, "AGUARDE") << sharing;
    EXPECT_EQ(ReadFile(box.BackOffice() / "a.dll"), "new") << sharing;
  }
}

TEST(WindowsRun, DestinationStillInUseIsReportedWithTheReason) {
  Sandbox box;
  WriteFile(box.Release() / "a.dll", "new");
  WriteFile(box.BackOffice() / "a.dll", "old");
  const HANDLE holder =
      ::CreateFileW((box.BackOffice() / "a.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  FakePrompts prompts;
  const QString failure = QStringLiteral(
      "*** Erro: Não foi possível copiar \"a.dll\": o arquivo está em uso por outro programa");
  QString stateAtFailure;
  const RunResult run =
      RunUpdater(prompts, box.Options(), [&](TFPrincipal& w, const QString& line) {
        if (line == failure) stateAtFailure = StateText(w);
      });
  ::CloseHandle(holder);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(run.lines.contains(failure)) << run.lines.join('\n').toStdString();
  EXPECT_EQ(stateAtFailure, "AGUARDE");
  EXPECT_EQ(ReadFile(box.BackOffice() / "a.dll"), "old");
}

TEST(WindowsRun, QtTranslationsArePortugueseAndCompiledIn) {
  QTranslator translator;
  ASSERT_TRUE(translator.load(QStringLiteral(":/translations/qtbase_pt_BR.qm")));
  EXPECT_EQ(translator.language(), "pt_BR");
  EXPECT_EQ(translator.translate("QPlatformTheme", "Cancel"), "Cancelar");
}
