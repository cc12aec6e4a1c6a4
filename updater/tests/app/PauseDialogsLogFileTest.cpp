// What needs the real thing: the one-second pause, the Qt dialogs and the
// saved RTF log read back by an independent reader.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include "AppTestSupport.h"
#include "BusyBar.h"
#include "QtPrompts.h"
#include "UPrincipal.h"

using namespace apptest;

namespace {

double ProcessorSeconds() {
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
#endif
}

#ifndef _WIN32

std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}
#endif

}  // namespace

TEST(RealPause, EachCopyWaitsOneSecondWithTheWindowResponsiveAndIdle) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  WriteFile(box.Release() / "a.dll", "a");
  RunOptions options = box.Options();
  options.pauseHundredths = 100;
  FakePrompts prompts;
  QElapsedTimer clock;
  qint64 pause = 0;
  int bandAtAnnounce = -1;
  bool bandMoved = false;
  double processorAtAnnounce = 0, processorInPause = 0;
  RunUpdater(prompts, options, [&](TFPrincipal& w, const QString& line) {
    const auto* bar = w.findChild<BusyBar*>(QStringLiteral("pbGeral"));
    if (line.startsWith("Copiando")) {
      clock.start();
      bandAtAnnounce = bar->BandLeft();
      processorAtAnnounce = ProcessorSeconds();
    } else if (line.endsWith("copiado")) {
      pause = clock.elapsed();
      processorInPause = ProcessorSeconds() - processorAtAnnounce;
      bandMoved = bar->BandLeft() != bandAtAnnounce;
    }
  });
  EXPECT_GE(pause, 1000);
  // Loose on purpose: only a pause that doubles is a fault, a loaded machine is not.
  EXPECT_LT(pause, 2000);
  EXPECT_TRUE(bandMoved) << "the busy bar stood still during the pause";
  // No busy wait: a spinning pause would burn the whole second.
  EXPECT_LT(processorInPause, 0.25);
}

// Windows opens the shell's folder browser, which the end-to-end run under
// Wine answers; the RTF log is read back there too, by unrtf outside Wine.
#ifndef _WIN32
TEST(QtDialogs, MissingFolderDialogAndSummaryAreAnsweredThroughTheRealBoxes) {
  Sandbox box;
  fs::create_directories(box.Mnt() / "c" / "Sistemas");
  WriteFile(box.Release() / "a.dll", "a");
  QtPrompts prompts;
  QStringList boxTexts;
  QString dialogTitle;
  QTimer answerer;
  answerer.setInterval(10);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* message = qobject_cast<QMessageBox*>(modal)) {
      if (!message->isVisible() || boxTexts.contains(message->text())) return;
      boxTexts << message->text();
      EXPECT_EQ(message->windowTitle(), TFPrincipal::Title());
      EXPECT_EQ(message->buttons().size(), 1);
      message->button(QMessageBox::Ok)->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      dialogTitle = dialog->windowTitle();
      EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
      EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
      const QWidget* newFolder = dialog->findChild<QWidget*>(QStringLiteral("newFolderButton"));
      EXPECT_TRUE(newFolder == nullptr || !newFolder->isVisible());
      EXPECT_EQ(dialog->directory().absolutePath().toStdString(), (box.Mnt() / "c").string());
      dialog->setDirectory(QString::fromStdString((box.Mnt() / "c" / "Sistemas").string()));
      dialog->selectFile(QString::fromStdString((box.Mnt() / "c" / "Sistemas").string()));
      static_cast<QDialog*>(dialog)->accept();
    }
  });
  answerer.start();
  const RunResult run = RunUpdater(prompts, box.Options());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(dialogTitle, "Diretório de instalação");
  ASSERT_EQ(boxTexts.size(), 2);
  EXPECT_TRUE(boxTexts[0].startsWith(QStringLiteral("Diretório padrão de instalação não encontrado:")));
  EXPECT_TRUE(boxTexts[1].startsWith(QStringLiteral("ATUALIZAÇÃO CONCLUÍDA\nInício: ")));
  EXPECT_EQ(ReadFile(box.Mnt() / "c" / "Sistemas" / "a.dll"), "a");
}

TEST(LogFile, UnrtfReadsBackTheLinesOfTheWindow) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  WriteFile(box.Release() / "ação {1} \\ 2.txt", "x");
  // A space after the characters outside Windows-1252: unrtf 0.21 loses the
  // text between a \uN? fallback and the next blank.
  WriteFile(box.Release() / "日本 nota.txt", "y");
  FakePrompts prompts;
  const RunResult run = RunUpdater(prompts, box.Options());
  ASSERT_TRUE(fs::exists(box.LogFile()));
  const std::string document = ReadFile(box.LogFile());
  EXPECT_EQ(document.rfind("{\\rtf1", 0), 0u);

  // unrtf's text output knows only Latin-1; its HTML output carries every
  // character as an entity, which QTextDocument decodes. unrtf folds runs of
  // blanks, so blanks are folded on both sides.
  const std::string html = CommandOutput("unrtf --html '" + box.LogFile().string() + "' 2>/dev/null");
  QTextDocument reader;
  reader.setHtml(QString::fromUtf8(html));
  QStringList lines;
  for (const QString& line : reader.toPlainText().split(QRegularExpression(QStringLiteral("[\\n\\x{2028}]")))) {
    if (!line.trimmed().isEmpty()) lines << line.simplified();
  }
  QStringList expected;
  for (const QString& line : run.lines) expected << line.simplified();
  EXPECT_EQ(lines, expected) << html;
}
#endif
