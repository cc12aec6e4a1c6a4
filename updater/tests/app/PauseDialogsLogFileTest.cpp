// What needs the real thing: the one-second pause, the Qt dialogs and the
// saved RTF log read back by an independent reader.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>
#ifndef _WIN32
// The Linux folder dialog's parts; on Windows the folder browser is the
// shell's, and the Qt for Windows is built without item views and line edits.
#include <QLineEdit>
#include <QTreeView>
#endif

#include "AppTestSupport.h"
#include "BusyBar.h"
#include "QtPrompts.h"
#include "UPrincipal.h"

using namespace apptest;

namespace {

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

// How long a pause overshoots and what processor time it takes are measured
// by bench/updater, beside bare pauses; here only what must hold on any machine.
TEST(RealPause, EachCopyWaitsAtLeastOneSecondWithTheWindowResponsive) {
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
  RunUpdater(prompts, options, [&](TFPrincipal& w, const QString& line) {
    const auto* bar = w.findChild<BusyBar*>(QStringLiteral("pbGeral"));
    if (line.startsWith("Copiando")) {
      clock.start();
      bandAtAnnounce = bar->BandLeft();
    } else if (line.endsWith("copiado")) {
      pause = clock.elapsed();
      bandMoved = bar->BandLeft() != bandAtAnnounce;
    }
  });
  EXPECT_GE(pause, 1000);
  EXPECT_TRUE(bandMoved) << "the busy bar stood still during the pause";
}

// Windows opens the shell's folder browser, which the end-to-end run under
// Wine answers; the RTF log is read back there too, by unrtf outside Wine.
#ifndef _WIN32
// The names under `parent` in the dialog's tree, once the model has read them.
QStringList ShownNames(const QAbstractItemModel& model, const QModelIndex& parent) {
  QStringList names;
  for (int row = 0; row < model.rowCount(parent); ++row)
    names << model.index(row, 0, parent).data().toString();
  return names;
}

struct FolderDialogCase {
  const char* name;
  bool choose;  // pick C:\Sistemas and OK; else Cancelar
  bool closeInsteadOfCancel;
  bool driveC = true;  // without it the tree starts at "/"
};

void PrintTo(const FolderDialogCase& c, std::ostream* out) { *out << c.name; }

class QtDialogs : public testing::TestWithParam<FolderDialogCase> {};

// The real message boxes and the real folder dialog: a tree of the folders of
// C: only, the prompt above it, OK and Cancelar; cancelling or closing it
// aborts the run.
TEST_P(QtDialogs, MissingFolderAsksThroughTheRealBoxesAndDialog) {
  const FolderDialogCase& c = GetParam();
  Sandbox box;
  if (c.driveC) {
    fs::create_directories(box.Mnt() / "c" / "Sistemas" / "inner");
    fs::create_directories(box.Mnt() / "c" / ".hidden");
    WriteFile(box.Mnt() / "c" / "note.txt", "not a folder");
  }
  const QString expectedRoot = c.driveC ? QString::fromStdString((box.Mnt() / "c").string()) : "/";
  const QString someFolder = c.driveC ? "Sistemas" : "tmp";
  fs::create_directories(box.Mnt() / "e" / "Other");
  WriteFile(box.Release() / "a.dll", "a");
  QtPrompts prompts;
  QStringList boxTexts;
  QStringList dialogChecks;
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
      return;
    }
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr || dialog->objectName() != "odDir") return;
    auto* tree = dialog->findChild<QTreeView*>();
    ASSERT_NE(tree, nullptr);
    const QAbstractItemModel& model = *tree->model();
    const QStringList top = ShownNames(model, tree->rootIndex());
    ASSERT_EQ(top.size(), 1);
    const QModelIndex root = model.index(0, 0, tree->rootIndex());
    const QStringList folders = ShownNames(model, root);
    if (!folders.contains(someFolder)) return;  // still reading the folder
    EXPECT_EQ(top[0], expectedRoot);
    if (c.driveC) {
      EXPECT_EQ(folders, QStringList{"Sistemas"});
    }
    EXPECT_EQ(tree->currentIndex(), root);
    EXPECT_TRUE(tree->isExpanded(root));
    EXPECT_EQ(dialog->windowTitle(), TFPrincipal::Title());
    QStringList labels;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
    EXPECT_EQ(labels, QStringList{"Diretório de instalação"});
    QStringList buttons;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
      buttons << button->text();
    EXPECT_EQ(buttons, (QStringList{"OK", "Cancelar"}));
    EXPECT_TRUE(dialog->findChildren<QLineEdit*>().isEmpty()) << "a path could be typed";
    dialogChecks << "seen";
    if (c.choose) {
      tree->setCurrentIndex(model.index(folders.indexOf("Sistemas"), 0, root));
      for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == "OK") button->click();
      }
    } else if (c.closeInsteadOfCancel) {
      dialog->close();
    } else {
      for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == "Cancelar") button->click();
      }
    }
  });
  answerer.start();
  const RunResult run = RunUpdater(prompts, box.Options());
  EXPECT_EQ(dialogChecks, QStringList{"seen"});
  ASSERT_EQ(boxTexts.size(), 2);
  EXPECT_TRUE(
      boxTexts[0].startsWith(QStringLiteral("Diretório padrão de instalação não encontrado:")));
  if (c.choose) {
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(boxTexts[1].startsWith(QStringLiteral("ATUALIZAÇÃO CONCLUÍDA\nInício: ")));
    EXPECT_EQ(ReadFile(box.Mnt() / "c" / "Sistemas" / "a.dll"), "a");
  } else {
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(boxTexts[1], "Problemas na atualização.\nA atualização será finalizada.");
    EXPECT_TRUE(run.lines.isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QtDialogs,
                         testing::Values(FolderDialogCase{"Chosen", true, false},
                                         FolderDialogCase{"Cancelled", false, false},
                                         FolderDialogCase{"Closed", false, true},
                                         FolderDialogCase{"CancelledWithoutDriveC", false, false,
                                                          false}),
                         [](const auto& info) { return std::string(info.param.name); });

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
  const std::string html =
      CommandOutput("unrtf --html '" + box.LogFile().string() + "' 2>/dev/null");
  QTextDocument reader;
  reader.setHtml(QString::fromUtf8(html));
  QStringList lines;
  // Line breaks come as newlines and as U+2028 (a <br> of the HTML).
  for (const QString& line : reader.toPlainText().replace(QChar(0x2028), u'\n').split(u'\n')) {
    if (!line.trimmed().isEmpty()) lines << line.simplified();
  }
  QStringList expected;
  for (const QString& line : run.lines) expected << line.simplified();
  EXPECT_EQ(lines, expected) << html;
}
#endif
