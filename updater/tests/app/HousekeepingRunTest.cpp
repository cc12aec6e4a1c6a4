// The housekeeping points of a real run: what the target holds afterwards,
// when the authentication list goes, and that the steps write no line.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "UPrincipal.h"

using namespace apptest;

namespace {

const std::vector<std::string> kBackOffice{"ledgerexport.exe", "stockreport.exe", "managerdesk.exe",
                                           "taxfilegen.exe", "pricetable.exe"};

}  // namespace

TEST(HousekeepingRun, BackOfficeProgramsGoOnlyWhenTheEditionIsNotExactlyG) {
  struct Case {
    const char* letter;
    bool removed;
  };
  for (const Case& c : {Case{"G", false}, Case{"g", true}, Case{"F", true}, Case{"", true}}) {
    SCOPED_TRACE(c.letter);
    Sandbox box;
    WriteFile(box.Release() / "PROGRAMA.INI", std::string("[PROGRAMA]\nNome=") + c.letter + "\n");
    const fs::path target = c.removed ? box.PointOfSale() : box.BackOffice();
    // Three of the five, one in another letter case; the others are absent.
    WriteFile(target / "LedgerExport.EXE", "x");
    WriteFile(target / "managerdesk.exe", "x");
    WriteFile(target / "pricetable.exe", "x");
    WriteFile(target / "keep.exe", "x");
    FakePrompts prompts;
    const RunResult run = RunUpdater(prompts, box.Options());
    EXPECT_EQ(run.exitStatus, 0);
    const std::vector<std::string> expected =
        c.removed ? std::vector<std::string>{"PROGRAMA.INI", "keep.exe"}
                  : std::vector<std::string>{"LedgerExport.EXE", "PROGRAMA.INI", "keep.exe",
                                             "managerdesk.exe", "pricetable.exe"};
    EXPECT_EQ(TreeOf(target), expected);
  }
}

TEST(HousekeepingRun, AuthenticationListIsGoneBeforeTheFirstCopy) {
  struct Case {
    const char* name;
    bool inRelease;
  };
  for (const Case& c : {Case{"only in the target", false}, Case{"in both", true}}) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    fs::create_directories(box.BackOffice());
    WriteFile(box.BackOffice() / "listaArqAutenticar.txt", "old list");
    WriteFile(box.Release() / "a.dll", "a");
    if (c.inRelease) WriteFile(box.Release() / "listaArqAutenticar.txt", "new list");
    FakePrompts prompts;
    int announces = 0;
    const RunResult run =
        RunUpdater(prompts, box.Options(), [&](TFPrincipal&, const QString& line) {
          if (line.startsWith("Copiando ") && announces++ == 0) {
            EXPECT_FALSE(fs::exists(box.BackOffice() / "listaArqAutenticar.txt"));
          }
        });
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(announces, c.inRelease ? 2 : 1);
    if (c.inRelease) {
      EXPECT_EQ(ReadFile(box.BackOffice() / "listaArqAutenticar.txt"), "new list");
    } else {
      EXPECT_FALSE(fs::exists(box.BackOffice() / "listaArqAutenticar.txt"));
    }
  }
}

TEST(HousekeepingRun, StepsWriteNoLineAndTheDllsFolderIsMerged) {
  Sandbox box;
  WriteFile(box.Release() / "PROGRAMA.INI", "[PROGRAMA]\nNome=F\n");
  WriteFile(box.Release() / "dlls" / "a.dll", "new a");
  WriteFile(box.Release() / "dlls" / "sub" / "deep" / "b.dll", "new b");
  const fs::path target = box.PointOfSale();
  WriteFile(target / "ORDERPAD.EXE", "old program");
  WriteFile(target / "orderpad.ini", "pad settings");
  WriteFile(target / "MsgOrderpad.txt", "pad messages");
  WriteFile(target / "dlls" / "a.dll", "old a");
  WriteFile(target / "dlls" / "extra.dll", "extra");
  FakePrompts prompts;
  const RunResult run = RunUpdater(prompts, box.Options());

  EXPECT_EQ(run.exitStatus, 0);
  const qsizetype done =
      run.lines.indexOf(QStringLiteral("Atualização \"EXECUTÁVEIS\" finalizada"));
  ASSERT_GT(done, 0);
  EXPECT_EQ(run.lines[done - 1], "\"PROGRAMA.INI\" copiado");
  EXPECT_EQ(TreeOf(target),
            (std::vector<std::string>{"MsgPresale.txt", "PRESALE.INI", "PROGRAMA.INI", "dlls/",
                                      "dlls/a.dll", "dlls/extra.dll", "dlls/sub/", "dlls/sub/deep/",
                                      "dlls/sub/deep/b.dll"}));
  EXPECT_EQ(ReadFile(target / "PRESALE.INI"), "pad settings");
  EXPECT_EQ(ReadFile(target / "dlls" / "a.dll"), "new a");
}

// A folder in the way of one file: the Linux copy reports that file. Wine's
// shell copies around it and reports success; the shell's failure on Windows
// is tested with the platform layer.
#ifndef _WIN32
TEST(HousekeepingRun, DllsFileThatCannotBeCopiedIsReportedAndCounted) {
  Sandbox box;
  WriteFile(box.Release() / "dlls" / "sub" / "x.dll", "x");
  WriteFile(box.Release() / "dlls" / "y.dll", "y");
  WriteFile(box.BackOffice() / "dlls" / "sub" / "x.dll" / "blocker", "a folder in the way");
  FakePrompts prompts;
  const RunResult run = RunUpdater(prompts, box.Options());

  EXPECT_EQ(run.exitStatus, 1);
  const qsizetype done =
      run.lines.indexOf(QStringLiteral("Atualização \"EXECUTÁVEIS\" finalizada"));
  ASSERT_GT(done, 0);
  const QString prefix = QStringLiteral("*** Erro: Não foi possível copiar \"dlls/sub/x.dll\": ");
  EXPECT_TRUE(run.lines[done - 1].startsWith(prefix)) << run.lines[done - 1].toStdString();
  EXPECT_GT(run.lines[done - 1].size(), prefix.size());
  EXPECT_TRUE(run.lines.contains(QStringLiteral("ATUALIZAÇÃO CONCLUÍDA COM ERROS")));
  EXPECT_TRUE(run.lines.contains(QStringLiteral("Arquivos não copiados: 1")));
  EXPECT_EQ(ReadFile(box.BackOffice() / "dlls" / "y.dll"), "y");
}
#endif
