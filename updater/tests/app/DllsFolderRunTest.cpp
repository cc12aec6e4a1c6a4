// The release's dlls folder in a whole run: one that cannot be listed is an
// error line naming it and one file not copied, not a clean run; a release
// without one writes nothing about it and makes no dlls in the installation.
#include <gtest/gtest.h>

#include <QStringList>
#include <cerrno>
#include <cstring>

#include "AppTestSupport.h"

using namespace apptest;

namespace {

const QString kExeDone = QStringLiteral("Atualização \"EXECUTÁVEIS\" finalizada");

#ifndef _WIN32
// A link to itself in place of dlls: the system cannot reach the folder, and
// says why, which is not "not found". (Folders whose permissions forbid
// listing them are the end-to-end runs': the tests may run as root.)
TEST(DllsFolderRun, ADllsThatCannotBeListedIsAnErrorAndAFileNotCopied) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  WriteFile(box.Release() / "a.dll", "a");
  fs::create_symlink("dlls", box.Release() / "dlls");
  FakePrompts prompts;
  const RunResult run = RunUpdater(prompts, box.Options());

  EXPECT_EQ(run.exitStatus, 1);
  const qsizetype done = run.lines.indexOf(kExeDone);
  ASSERT_GT(done, 0);
  const QString error =
      QStringLiteral("*** Erro: Não foi possível ler a pasta \"%1\": %2")
          .arg(FolderText(box.Release() / "dlls"), QString::fromUtf8(std::strerror(ELOOP)));
  EXPECT_EQ(run.lines[done - 1], error);
  EXPECT_EQ(run.lines[done - 2], QStringLiteral("\"a.dll\" copiado"));
  EXPECT_TRUE(run.lines.contains(QStringLiteral("ATUALIZAÇÃO CONCLUÍDA COM ERROS")));
  EXPECT_TRUE(run.lines.contains(QStringLiteral("Arquivos não copiados: 1")));
  EXPECT_EQ(TreeOf(box.BackOffice()), std::vector<std::string>{"a.dll"});
}
#endif

TEST(DllsFolderRun, AReleaseWithoutDllsWritesNothingAboutIt) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  WriteFile(box.Release() / "a.dll", "a");
  FakePrompts prompts;
  const RunResult run = RunUpdater(prompts, box.Options());

  EXPECT_EQ(run.exitStatus, 0);
  const qsizetype done = run.lines.indexOf(kExeDone);
  ASSERT_GT(done, 0);
  EXPECT_EQ(run.lines[done - 1], QStringLiteral("\"a.dll\" copiado"));
  EXPECT_TRUE(run.lines.contains(QStringLiteral("ATUALIZAÇÃO CONCLUÍDA")));
  EXPECT_EQ(TreeOf(box.BackOffice()), std::vector<std::string>{"a.dll"});
}

}  // namespace
