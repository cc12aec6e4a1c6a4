// When the run refuses the end of the user's session: from its start to the
// saved log, never during the folder dialog, the abort or the summary box.
// The refusal itself, Qt's answer to the system's query, is shown for real by
// the Wine end-to-end test of the session's end (wine-session-end.sh).
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "UPrincipal.h"

using namespace apptest;

namespace {

// The prompts of a run, each noted with whether the session's end was
// refused while it showed.
class NotingPrompts : public FakePrompts {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override {
    Note(parent, text.section('\n', 0, 0));
    FakePrompts::ShowMessage(parent, text);
  }
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& prompt,
                                      const QString& root) override {
    Note(parent, prompt);
    return FakePrompts::ChooseFolder(parent, prompt, root);
  }
  std::vector<std::pair<QString, bool>> noted;

 private:
  void Note(QWidget* parent, const QString& what) {
    noted.emplace_back(what, static_cast<TFPrincipal*>(parent)->RefusesSessionEnd());
  }
};

using Noted = std::vector<std::pair<QString, bool>>;

TEST(SessionEnd, RefusedFromTheStartOfTheRunUntilTheLogIsSaved) {
  Sandbox box;
  WriteFile(box.Release() / "a.dll", "a");
  WriteFile(box.Release() / "NFe" / "b.xml", "b");
  fs::create_directories(box.Mnt() / "c" / "Sistemas");
  NotingPrompts prompts;
  prompts.folderAnswer = QString::fromStdString((box.Mnt() / "c" / "Sistemas").string());
  std::vector<bool> refusedAtLines;
  const RunResult run = RunUpdater(prompts, box.Options(), [&](TFPrincipal& w, const QString&) {
    refusedAtLines.push_back(w.RefusesSessionEnd());
  });

  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(ReadFile(box.Mnt() / "c" / "Sistemas" / "NFe" / "b.xml"), "b");
  // Every line, the header's first and the summary's last included.
  EXPECT_EQ(refusedAtLines, std::vector<bool>(run.lines.size(), true));
  EXPECT_EQ(prompts.noted, (Noted{{"Diretório padrão de instalação não encontrado:", false},
                                  {"Diretório de instalação", false},
                                  {"ATUALIZAÇÃO CONCLUÍDA", false}}));
}

TEST(SessionEnd, NeverRefusedWhenTheFolderDialogIsCancelled) {
  Sandbox box;
  WriteFile(box.Release() / "a.dll", "a");
  NotingPrompts prompts;
  const RunResult run = RunUpdater(prompts, box.Options());

  ASSERT_EQ(run.exitStatus, 2);
  EXPECT_EQ(prompts.noted, (Noted{{"Diretório padrão de instalação não encontrado:", false},
                                  {"Diretório de instalação", false},
                                  {"Problemas na atualização.", false}}));
}

}  // namespace
