// Whole runs of a release that carries a SHA256SUMS: installed as without
// one when it is whole, refused before any change to the installation when
// it is not, and each copy checked against its listed digest.
#include <gtest/gtest.h>

#include <QLabel>
#include <map>
#include <string>

#include "AppTestSupport.h"
#include "GradientProgressBar.h"
#include "Manifest.h"
#include "Platform.h"
#include "UPrincipal.h"

using namespace apptest;

namespace {

const QString kStars = QStringLiteral("************");

// A relative path as the log shows it: with the platform's separators.
QString Shown(const std::string& relative) {
  return QString::fromStdString(
      platform::DisplayText(platform::PathFromUtf8(relative).make_preferred()));
}

QStringList Copied(const std::string& name) {
  return {QStringLiteral("Copiando \"%1\"").arg(Shown(name)),
          QStringLiteral("\"%1\" copiado").arg(Shown(name))};
}

platform::Sha256Digest DigestOf(const std::string& content) {
  platform::Sha256 hash;
  hash.Update(content.data(), content.size());
  return hash.Finish();
}

// The release: files of both copy phases and of the dlls folder, one with
// accents and blanks in its name; all but PROGRAMA.INI are listed.
const std::map<std::string, std::string> kRelease{
    {"PROGRAMA.INI", "[PROGRAMA]\nNome=G\n"},
    {"alpha.dll", "new alpha"},
    {"Relatório de vendas.exe", "report"},
    {"dlls/x.dll", "x"},
    {"NFe/beta.xml", "<beta/>"},
};

std::string ManifestOf(const std::map<std::string, std::string>& files) {
  std::string text;
  for (const auto& [name, content] : files) {
    if (name != "PROGRAMA.INI")
      text += core::ManifestLine(DigestOf(content), platform::PathFromUtf8(name));
  }
  return text;
}

// The installation before the run: what the housekeeping would change too.
const std::map<std::string, std::string> kInstalled{
    {"ALPHA.DLL", "old alpha"},
    {"listaArqAutenticar.txt", "old list"},
    {"ORDERPAD.INI", "pad"},
    {"dlls/x.dll", "old x"},
};

fs::path InRelease(const Sandbox& box, const std::string& relative) {
  return box.Release() / platform::PathFromUtf8(relative);
}

void LayOut(const Sandbox& box, const std::string& manifest) {
  for (const auto& [name, content] : kRelease) WriteFile(InRelease(box, name), content);
  WriteFile(box.Release() / "SHA256SUMS", manifest);
  for (const auto& [name, content] : kInstalled)
    WriteFile(box.BackOffice() / platform::PathFromUtf8(name), content);
}

QStringList Header() {
  return {kStars, QStringLiteral("SISTEMA GERENCIAL TARVO"), kStars,
          QStringLiteral("Iniciando atualização \"EXECUTÁVEIS\""), kStars};
}

QStringList ExeAndNFeDone() {
  return {QStringLiteral("Atualização \"EXECUTÁVEIS\" finalizada"),
          kStars,
          QStringLiteral("Iniciando atualização \"NFe\""),
          kStars,
          QStringLiteral("Copiando \"beta.xml\""),
          QStringLiteral("\"beta.xml\" copiado"),
          QStringLiteral("Atualização \"NFe\" finalizada"),
          kStars};
}

// The times and the separator that end every log.
QStringList Times() { return {QStringLiteral("Início: T"), QStringLiteral("Fim   : T")}; }
QStringList TimesAndStars() { return Times() << kStars; }

struct Seen {
  QString state;
  int position = -1, maximum = -1;
};

Seen SeenIn(TFPrincipal& window) {
  const auto* progress = window.findChild<GradientProgressBar*>(QStringLiteral("pbUnico"));
  return {window.findChild<QLabel*>(QStringLiteral("StatusBar1"))->text(), progress->position(),
          progress->maximum()};
}

TEST(ManifestRun, AWholeReleaseIsInstalledAsWithoutAManifest) {
  Sandbox box;
  LayOut(box, ManifestOf(kRelease));
  FakePrompts prompts;
  Seen atHeader;
  const RunResult run = RunUpdater(prompts, box.Options(), [&](TFPrincipal& w, const QString&) {
    if (atHeader.position < 0) atHeader = SeenIn(w);
  });
  EXPECT_EQ(run.exitStatus, 0);
  const QStringList expected =
      Header() + Copied("alpha.dll") + Copied("PROGRAMA.INI") + Copied("Relatório de vendas.exe") +
      Copied("SHA256SUMS") + ExeAndNFeDone() +
      QStringList{QStringLiteral("ATUALIZAÇÃO CONCLUÍDA")} + TimesAndStars();
  EXPECT_EQ(WithoutTimes(run.lines), expected);
  // The check is over before the header: the state and the bar as before it.
  EXPECT_EQ(atHeader.state, "AGUARDE");
  EXPECT_EQ(atHeader.position, 0);
  EXPECT_EQ(ReadFile(box.BackOffice() / "ALPHA.DLL"), "new alpha");
  EXPECT_EQ(ReadFile(box.BackOffice() / "dlls/x.dll"), "x");
  EXPECT_EQ(ReadFile(box.BackOffice() / "NFe/beta.xml"), "<beta/>");
  EXPECT_FALSE(fs::exists(box.BackOffice() / "listaArqAutenticar.txt"));
}

struct RefusalCase {
  const char* name;
  std::map<std::string, std::string> changed;  // release files written after the manifest
  std::string manifestTail;
  QStringList faultLines;
  int checkedFiles;  // the progress bar's count when the log begins
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusedRelease : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedRelease, ChangesNothingAndSaysWhy) {
  const RefusalCase& c = GetParam();
  Sandbox box;
  LayOut(box, ManifestOf(kRelease) + c.manifestTail);
  for (const auto& [name, content] : c.changed) WriteFile(InRelease(box, name), content);
  const testing_tree::Tree before = testing_tree::ReadTree(box.BackOffice());
  FakePrompts prompts;
  Seen atFirstLine;
  const RunResult run = RunUpdater(prompts, box.Options(), [&](TFPrincipal& w, const QString&) {
    if (atFirstLine.position < 0) atFirstLine = SeenIn(w);
  });

  EXPECT_EQ(run.exitStatus, 1);
  const QString refused = QStringLiteral("ATUALIZAÇÃO NÃO REALIZADA");
  const QString advice = QStringLiteral(
      "A pasta da atualização está incompleta ou danificada. Copie a atualização novamente.");
  const QStringList expected =
      QStringList{kStars, QStringLiteral("SISTEMA GERENCIAL TARVO"), kStars} + c.faultLines +
      QStringList{refused, advice} + TimesAndStars();
  EXPECT_EQ(WithoutTimes(run.lines), expected);
  EXPECT_EQ(testing_tree::ReadTree(box.BackOffice()), before);
  EXPECT_TRUE(fs::exists(box.LogFile()));
  ASSERT_EQ(prompts.messages.size(), 1);
  const QStringList summary = QStringList{refused, advice} + Times();
  EXPECT_EQ(WithoutTimes(prompts.messages.front().split('\n')), summary);
  EXPECT_EQ(atFirstLine.state, "VERIFICANDO");
  EXPECT_EQ(atFirstLine.position, c.checkedFiles);
  EXPECT_EQ(atFirstLine.maximum, c.checkedFiles);
}

const std::string kZeros = std::string(64, '0') + "  ";

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRelease,
    testing::Values(
        RefusalCase{"FileCutShort",
                    {{"alpha.dll", "new"}},
                    "",
                    {QStringLiteral("*** Arquivo danificado ou incompleto: \"alpha.dll\"")},
                    4},
        RefusalCase{"ByteChanged",
                    {{"dlls/x.dll", "y"}},
                    "",
                    {QStringLiteral("*** Arquivo danificado ou incompleto: \"%1\"")
                         .arg(Shown("dlls/x.dll"))},
                    4},
        RefusalCase{"ListedFileMissing",
                    {},
                    kZeros + "NFe/gone.xml\n",
                    {QStringLiteral("*** Arquivo ausente: \"%1\"").arg(Shown("NFe/gone.xml"))},
                    4},
        RefusalCase{"UnlistedFile",
                    {{"beta.exe", "b"}},
                    "",
                    {QStringLiteral("*** Arquivo fora da lista SHA256SUMS: \"beta.exe\"")},
                    4},
        RefusalCase{"ManifestCutMidLine",
                    {},
                    kZeros.substr(0, 40),
                    {QStringLiteral("*** SHA256SUMS ilegível na linha 5")},
                    0},
        RefusalCase{"BadLine",
                    {},
                    "x  alpha.dll\n",
                    {QStringLiteral("*** SHA256SUMS ilegível na linha 5")},
                    0},
        RefusalCase{"AccentsAndBlanks",
                    {{"Relatório de vendas.exe", "changed"}},
                    "",
                    {QStringLiteral("*** Arquivo danificado ou incompleto: \"Relatório de "
                                    "vendas.exe\"")},
                    4}),
    [](const auto& info) { return std::string(info.param.name); });

// A release file that changes on the share after the check is not
// installed, and a file of the folder copy that changes is reported as
// installed damaged: both count as files not copied.
TEST(ManifestRun, AFileChangedAfterTheCheckIsNotInstalled) {
  Sandbox box;
  LayOut(box, ManifestOf(kRelease));
  RunOptions options = box.Options();
  options.afterReleaseCheck = [&] {
    WriteFile(InRelease(box, "alpha.dll"), "half-copied alpha");
    WriteFile(InRelease(box, "dlls/x.dll"), "half-copied x");
  };
  FakePrompts prompts;
  const RunResult run = RunUpdater(prompts, options);
  EXPECT_EQ(run.exitStatus, 1);
  const QStringList expected =
      Header() +
      QStringList{
          QStringLiteral("Copiando \"alpha.dll\""),
          QStringLiteral(
              "*** Erro: Não foi possível copiar \"alpha.dll\": danificado ou incompleto")} +
      Copied("PROGRAMA.INI") + Copied("Relatório de vendas.exe") + Copied("SHA256SUMS") +
      QStringList{QStringLiteral("*** Erro: Arquivo instalado danificado ou incompleto: \"%1\"")
                      .arg(Shown("dlls/x.dll"))} +
      ExeAndNFeDone() +
      QStringList{QStringLiteral("ATUALIZAÇÃO CONCLUÍDA COM ERROS"),
                  QStringLiteral("Arquivos não copiados: 2")} +
      TimesAndStars();
  EXPECT_EQ(WithoutTimes(run.lines), expected);
  EXPECT_EQ(ReadFile(box.BackOffice() / "ALPHA.DLL"), "old alpha");
}

}  // namespace
