// Whole update runs of the real window: the log, the target tree, the
// prompts and the exit status.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>

#include "AppTestSupport.h"
#include "BusyBar.h"
#include "GradientProgressBar.h"
#include "UPrincipal.h"

using namespace apptest;

namespace {

// Separator line of the log. It occurs several times in a run, so it cannot serve to locate a
// single moment of the run.
const QString kStars = QStringLiteral("************");

#ifdef _WIN32
// A constant rather than another #ifdef, so both sets of expected permissions are compiled on
// either system.
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// Five lines, so in the tests below the system name is at index 1 and the first line after the
// header at index 5.
QStringList Header(const QString& system = QStringLiteral("SISTEMA GERENCIAL TARVO")) {
  return {kStars, system, kStars, QStringLiteral("Iniciando atualização \"EXECUTÁVEIS\""), kStars};
}

// The two lines of a file that was copied. A failed copy logs the first one too, but then an error
// line in place of the second.
QStringList Copied(const QString& name) {
  return {QStringLiteral("Copiando \"%1\"").arg(name), QStringLiteral("\"%1\" copiado").arg(name)};
}

// Two lines. NFeFolderVariants looks up the first and adds 2 to get past both.
QStringList ExeDone() { return {QStringLiteral("Atualização \"EXECUTÁVEIS\" finalizada"), kStars}; }

// The four closing lines of a run without errors. T stands where the run writes a time, so lists
// built from this are compared with output that has gone through WithoutTimes. A run with failed
// files has a fifth line giving their number.
QStringList Summary() {
  return {QStringLiteral("ATUALIZAÇÃO CONCLUÍDA"), QStringLiteral("Início: T"),
          QStringLiteral("Fim   : T"), kStars};
}

// With NFeDone this brackets the NFe part, which is expected only when the release has an NFe
// folder, even an empty one.
QStringList NFeStart() { return {QStringLiteral("Iniciando atualização \"NFe\""), kStars}; }
QStringList NFeDone() { return {QStringLiteral("Atualização \"NFe\" finalizada"), kStars}; }

// The release of the example run: PROGRAMA.INI, alpha.dll and NFe/beta.xml.
void LayOutExample(const Sandbox& box) {
  // Two files in the root and one in NFe, so the progress bar is expected to count to 2 in the
  // first part and to 1 in the second.
  WriteFile(box.Release() / "PROGRAMA.INI", "[PROGRAMA]\nNome=G\n");
  WriteFile(box.Release() / "alpha.dll", "new alpha");
  WriteFile(box.Release() / "NFe" / "beta.xml", "<beta/>");
  // The default folder has to exist, otherwise the run would stop to ask for an installation
  // folder.
  fs::create_directories(box.BackOffice());
}

// What the window showed at the moment a line was logged. The values are copied out of the widgets
// because they are compared after the run, when the widgets have moved on.
struct Observed {
  QString line;
  int position, maximum;
  bool exe, dll, nfe;
  QString state;
};

}  // namespace

// Follows one complete run from four sides: the log lines, the installed tree, the widgets at
// chosen lines and the summary box.
TEST(UpdateRun, ExampleRunLogsEveryLineInOrderAndUpdatesTheTarget) {
  Sandbox box;
  LayOutExample(box);
  // Differs from the release's alpha.dll in case and content, so the checks can tell a replacement
  // from a second file beside it.
  WriteFile(box.BackOffice() / "ALPHA.DLL", "old alpha");
  FakePrompts prompts;
  std::vector<Observed> seen;
  QString targetShown;
  // The callback runs for each logged line while the window is alive, which is the way to see
  // states that no longer exist once the run is over.
  const RunResult run =
      RunUpdater(prompts, box.Options(), [&](TFPrincipal& w, const QString& line) {
        const auto* progress = w.findChild<GradientProgressBar*>(QStringLiteral("pbUnico"));
        auto ticked = [&](const char* name) {
          return w.findChild<QCheckBox*>(QLatin1String(name))->isChecked();
        };
        seen.push_back({line, progress->position(), progress->maximum(), ticked("rbExe"),
                        ticked("rbDll"), ticked("rbNFe"),
                        w.findChild<QLabel*>(QStringLiteral("StatusBar1"))->text()});
        // Overwritten at each line, so the value compared below is the one shown with the last
        // line.
        targetShown = w.findChild<QLabel*>(QStringLiteral("sbBarra"))->text();
      });

  EXPECT_EQ(run.exitStatus, 0);
  // 21 lines in all: 5 of header, 4 for the two root files, 2 closing that part, 6 for NFe and 4
  // of summary. alpha.dll comes before PROGRAMA.INI because case is ignored; by character code the
  // capital P would come first.
  const QStringList expected = Header() + Copied("alpha.dll") + Copied("PROGRAMA.INI") + ExeDone() +
                               NFeStart() + Copied("beta.xml") + NFeDone() + Summary();
  EXPECT_EQ(WithoutTimes(run.lines), expected);
  EXPECT_EQ(targetShown, FolderText(box.BackOffice()));

  // A case-blind destination: ALPHA.DLL is replaced, no alpha.dll beside it.
  EXPECT_EQ(TreeOf(box.BackOffice()),
            (std::vector<std::string>{"ALPHA.DLL", "NFe/", "NFe/01-envio/", "NFe/02-envio_lote/",
                                      "NFe/03-retorno/", "NFe/04-enviados/", "NFe/05-erro/",
                                      "NFe/06-backup/", "NFe/07-validos/", "NFe/beta.xml",
                                      "NFe/schemas/", "PROGRAMA.INI"}));
  EXPECT_EQ(ReadFile(box.BackOffice() / "ALPHA.DLL"), "new alpha");
  EXPECT_TRUE(fs::exists(box.LogFile()));

  // Progress, check boxes and the state text along the run.
  auto at = [&](const QString& line) {
    // Returns the first snapshot with this text, so it suits lines that occur once in the run. If
    // the line was never logged, the test is marked as failed and goes on with a zeroed snapshot
    // instead of stopping.
    for (const Observed& o : seen)
      if (o.line == line) return o;
    ADD_FAILURE() << line.toStdString();
    return Observed{};
  };
  // The state after alpha.dll is read at the next file's opening line: one of two files is done,
  // and the box for this part is not ticked yet.
  const Observed alphaDone = at("Copiando \"PROGRAMA.INI\"");
  EXPECT_EQ(std::make_pair(alphaDone.position, alphaDone.maximum), std::make_pair(1, 2));
  EXPECT_FALSE(alphaDone.exe);
  EXPECT_EQ(alphaDone.state, "AGUARDE");
  // By the time the closing line is logged the bar is back at 0 and rbExe is ticked, while rbDll
  // still waits.
  const Observed exeDone = at("Atualização \"EXECUTÁVEIS\" finalizada");
  EXPECT_EQ(exeDone.position, 0);
  EXPECT_TRUE(exeDone.exe);
  EXPECT_FALSE(exeDone.dll);
  // rbDll gets its tick between the end of the first part and the first NFe file. The bar has a
  // new maximum of 1 and starts again from 0.
  const Observed betaDone = at("Copiando \"beta.xml\"");
  EXPECT_EQ(std::make_pair(betaDone.position, betaDone.maximum), std::make_pair(0, 1));
  EXPECT_TRUE(betaDone.dll);
  EXPECT_FALSE(betaDone.nfe);
  // rbNFe was still clear while beta.xml was being copied and is ticked by the last line of the
  // run.
  EXPECT_TRUE(seen.back().nfe);

  ASSERT_EQ(prompts.messages.size(), 1);
  EXPECT_EQ(WithoutTimes(prompts.messages.front().split('\n')),
            (QStringList{"ATUALIZAÇÃO CONCLUÍDA", "Início: T", "Fim   : T"}));
  // The box and the log must show the same start time, so the texts are compared with their times
  // in place. The summary is the last four lines, which puts the start time third from the end:
  // index 18 of 21.
  EXPECT_EQ(prompts.messages.front().split('\n')[1], run.lines[run.lines.size() - 3]);
}

// Builds the window itself instead of calling RunUpdater, because the state between show() and the
// start of the run has to be inspected.
TEST(UpdateRun, CheckBoxesAndStatusTextsBeforeAndAfter) {
  for (const bool withNFe : {false, true}) {
    Sandbox box;
    fs::create_directories(box.BackOffice());
    if (withNFe) fs::create_directories(box.Release() / "NFe");
    FakePrompts prompts;
    TFPrincipal window(prompts, box.Options());
    QEventLoop loop;
    // RunEnded carries the exit status, which becomes the return value of loop.exec(). Queued
    // delivery means exit() is called from within the running loop, after the code that emitted
    // the signal has returned.
    QObject::connect(&window, &TFPrincipal::RunEnded, &loop, &QEventLoop::exit,
                     Qt::QueuedConnection);
    const RunWatchdog watchdog;
    // Has to come before the checks below, since isVisible() is false for a child of a window that
    // is not shown. The run itself makes no progress until loop.exec() processes events.
    window.show();
    std::vector<int> tops;
    for (const char* name : {"rbExe", "rbDll", "rbNFe"}) {
      const auto* check = window.findChild<QCheckBox*>(QLatin1String(name));
      EXPECT_FALSE(check->isChecked());
      // The tick is checked for all three boxes, but a position is collected for visible ones
      // only, so a hidden box shows up as a missing entry.
      if (check->isVisible()) tops.push_back(check->y());
    }
    // Three boxes stand 21 pixels apart; without an NFe folder two remain, moved to 18 and 44,
    // which is 26 apart.
    const std::vector<int> expectedTops =
        withNFe ? std::vector<int>{14, 35, 56} : std::vector<int>{18, 44};
    EXPECT_EQ(tops, expectedTops);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("StatusBar1"))->text(), "AGUARDE");
    EXPECT_EQ(window.findChild<GradientProgressBar*>(QStringLiteral("pbUnico"))->position(), 0);
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("StatusBar1"))->text(), "TERMINADO");
    // Without an NFe folder the box stays clear even after a successful run.
    EXPECT_EQ(window.findChild<QCheckBox*>(QStringLiteral("rbNFe"))->isChecked(), withNFe);
  }
}

// One way of answering when the default folder is missing. Exit status 2 means the run was given
// up before any file was copied.
struct TargetCase {
  const char* name;
  bool driveCExists;
  // With no value the prompts' folderAnswer is left untouched, which plays the user cancelling the
  // dialog.
  std::optional<QString> answer;  // relative to the sandbox's mnt
  int exitStatus;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the case's name instead of its raw bytes.
void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

class MissingDefaultFolder : public testing::TestWithParam<TargetCase> {};

// BackOffice is never created here, which is what makes each case ask for a folder.
TEST_P(MissingDefaultFolder, AsksForTheFolderAndStopsOnCancel) {
  const TargetCase& c = GetParam();
  Sandbox box;
  WriteFile(box.Release() / "a.txt", "a");
  if (c.driveCExists) fs::create_directories(box.Mnt() / "c");
  // Created for the cancelled cases too, so that the answer alone decides the outcome.
  fs::create_directories(box.Mnt() / "e" / "Sistemas");
  FakePrompts prompts;
  if (c.answer)
    prompts.folderAnswer = QString::fromStdString((box.Mnt() / c.answer->toStdString()).string());
  const RunResult run = RunUpdater(prompts, box.Options());

  EXPECT_EQ(run.exitStatus, c.exitStatus);
  ASSERT_GE(prompts.messages.size(), 1);
  // The message names the folder that was looked for, and it is the first box of the run whether
  // or not a folder is then chosen.
  EXPECT_EQ(prompts.messages[0],
            QStringLiteral("Diretório padrão de instalação não encontrado:\n     \"%1\"\n"
                           "Informe o diretório onde o Sistema Gerencial Tarvo está instalado.")
                .arg(FolderText(box.BackOffice())));
  EXPECT_EQ(prompts.dialogPrompts, QStringList{"Diretório de instalação"});
  // The dialog starts at the C: folder when there is one and at the root of the file system
  // otherwise.
  EXPECT_EQ(prompts.dialogRoots,
            QStringList{c.driveCExists ? FolderText(box.Mnt() / "c") : QStringLiteral("/")});
  // Cancelling brings a second box and leaves nothing behind: no line in the window and no log in
  // either place. The checks after this block concern a chosen folder, and c.answer may be read
  // there only because of the return.
  if (!c.answer) {
    EXPECT_EQ(prompts.messages.size(), 2);
    EXPECT_EQ(prompts.messages[1], "Problemas na atualização.\nA atualização será finalizada.");
    EXPECT_TRUE(run.lines.isEmpty());
    EXPECT_FALSE(fs::exists(box.LogFile()));
    EXPECT_FALSE(fs::exists(box.Mnt() / "d" / "atu.txt"));
    return;
  }
  EXPECT_EQ(ReadFile(box.Mnt() / c.answer->toStdString() / "a.txt"), "a");
  // Without a writable C: the log lands in the root of the program's drive.
  EXPECT_EQ(fs::exists(box.LogFile()), c.driveCExists);
  EXPECT_EQ(fs::exists(box.Mnt() / "d" / "atu.txt"), !c.driveCExists);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingDefaultFolder,
    testing::Values(TargetCase{"Cancelled", true, std::nullopt, 2},
                    TargetCase{"CancelledWithoutDriveC", false, std::nullopt, 2},
                    TargetCase{"Chosen", true, QStringLiteral("e/Sistemas"), 0},
                    TargetCase{"ChosenWithTrailingSeparator", false, QStringLiteral("e/Sistemas/"),
                               0}),
    [](const auto& info) { return std::string(info.param.name); });

// The value of Nome in programa.ini decides between the two editions. A small g and an F lead to
// the point of sale; a capital G behind a UTF-8 byte order mark, or no ini at all, leads to the
// back office.
TEST(UpdateRun, PointOfSaleEditionLettersPickTheTargetAndTheHeader) {
  struct Case {
    std::string ini;
    bool pointOfSale;
  };
  for (const Case& c : {Case{"[programa]\n nome = \"g\" \n", true},
                        Case{"[PROGRAMA]\nNome=F\n", true}, Case{"[PROGRAMA]\nNome=\n", true},
                        Case{"\xEF\xBB\xBF[PROGRAMA]\nNome=G\n", false}, Case{"", false}}) {
    Sandbox box;
    // An empty text means that the release has no ini file, not that it has an empty one.
    if (!c.ini.empty()) WriteFile(box.Release() / "programa.ini", c.ini);
    // Only the expected target exists. A run that picked the other edition would find its folder
    // missing, get no answer from the prompts and end with status 2 instead of 0.
    fs::create_directories(c.pointOfSale ? box.PointOfSale() : box.BackOffice());
    FakePrompts prompts;
    const RunResult run = RunUpdater(prompts, box.Options());
    EXPECT_EQ(run.exitStatus, 0) << c.ini;
    ASSERT_GE(run.lines.size(), 2);
    EXPECT_EQ(run.lines[1], c.pointOfSale ? "SISTEMA COMERCIAL TARVO" : "SISTEMA GERENCIAL TARVO")
        << c.ini;
    if (!c.ini.empty()) {
      // Besides being read for the edition, the ini is installed like any other file of the
      // release.
      EXPECT_TRUE(
          fs::exists((c.pointOfSale ? box.PointOfSale() : box.BackOffice()) / "programa.ini"));
    }
  }
}

TEST(UpdateRun, CopiesOnlyPlainFilesOfTheReleaseInCaseBlindOrder) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  WriteFile(box.Release() / "b.dll", "b");
  WriteFile(box.Release() / "A.exe", "A");
  WriteFile(box.Release() / "c.ini", "c");
  WriteFile(box.Release() / ".hidden", "h");
#ifdef _WIN32
  // Windows hides by attribute, not by a leading dot (Wine 8 takes one for
  // the attribute too, Wine 10 does not).
  ASSERT_TRUE(::SetFileAttributesW((box.Release() / ".hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
#endif
  // A subfolder other than NFe is passed over along with its contents, so inner.txt must not
  // appear in the log or in the target.
  WriteFile(box.Release() / "sub" / "inner.txt", "i");
  WriteFile(box.Release() / "readonly.txt", "r");
  // Mode 0440 is readable but not writable; an exact copy of it would leave a file that the next
  // release could not overwrite.
  fs::permissions(box.Release() / "readonly.txt", fs::perms::owner_read | fs::perms::group_read);
#ifndef _WIN32
  // Opening a pipe for reading blocks until something writes to it, so a run that took this for a
  // file would hang rather than fail.
  ASSERT_EQ(mkfifo((box.Release() / "pipe").c_str(), 0644), 0);
#endif
  FakePrompts prompts;
  const RunResult run = RunUpdater(prompts, box.Options());

  // The hidden file, the subfolder and the pipe leave no trace in the log, not even an error, and
  // do not change the exit summary.
  EXPECT_EQ(WithoutTimes(run.lines), Header() + Copied("A.exe") + Copied("b.dll") +
                                         Copied("c.ini") + Copied("readonly.txt") + ExeDone() +
                                         Summary());
  EXPECT_EQ(TreeOf(box.BackOffice()),
            (std::vector<std::string>{"A.exe", "b.dll", "c.ini", "readonly.txt"}));
  // Installed writable, so that the next release can replace it. Windows has
  // only the read-only attribute: without it every write bit is set.
  const fs::perms expected =
      kWindows ? fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                     fs::perms::group_write | fs::perms::others_read | fs::perms::others_write
               : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  // Elsewhere than on Windows 0440 must turn into 0640: owner write is added and nothing else
  // changes. On Windows the expected mode is 0666.
  EXPECT_EQ(fs::status(box.BackOffice() / "readonly.txt").permissions() & fs::perms::all, expected);
}

// One position of the updater's own name among the names of the release.
struct OwnFileCase {
  const char* name;
  // Passed to box.Options() as the name the updater runs under; the run must skip exactly this
  // name, compared with case.
  std::string ownName;
  std::vector<std::string> others;
  // Kept apart from others because the log is sorted: in the case First, zeta.dll and y.ini are
  // written in that order but copied as y.ini, zeta.dll.
  std::vector<std::string> copied;  // in log order
};

void PrintTo(const OwnFileCase& c, std::ostream* out) { *out << c.name; }

class OwnFile : public testing::TestWithParam<OwnFileCase> {};

// With case ignored, Pravex.exe sorts before y.ini, between a.dll and z.ini, or after b.ini. The
// cases thus make sure that skipping it does not also drop a neighbour or the last entry.
TEST_P(OwnFile, IsPassedOverWhereverItSortsAndEverythingElseIsCopied) {
  const OwnFileCase& c = GetParam();
  Sandbox box;
  fs::create_directories(box.BackOffice());
  for (const std::string& name : c.others) WriteFile(box.Release() / name, name);
  WriteFile(box.Release() / "NFe" / "nota.xml", "n");
  // The name is skipped inside NFe as well, although this file is not the running program.
  // nota.xml beside it shows that the folder is still copied.
  WriteFile(box.Release() / "NFe" / c.ownName, "not the updater");
  FakePrompts prompts;
  const RunResult run = RunUpdater(prompts, box.Options(c.ownName));

  QStringList expected = Header();
  for (const std::string& name : c.copied) expected += Copied(QString::fromStdString(name));
  expected += ExeDone() + NFeStart() + Copied("nota.xml") + NFeDone() + Summary();
  EXPECT_EQ(WithoutTimes(run.lines), expected);
  EXPECT_FALSE(fs::exists(box.BackOffice() / c.ownName));
  EXPECT_FALSE(fs::exists(box.BackOffice() / "NFe" / c.ownName));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnFile,
    testing::Values(
        OwnFileCase{"First", "Pravex.exe", {"zeta.dll", "y.ini"}, {"y.ini", "zeta.dll"}},
        OwnFileCase{"Middle", "Pravex.exe", {"a.dll", "z.ini"}, {"a.dll", "z.ini"}},
        OwnFileCase{"Last", "Pravex.exe", {"a.dll", "b.ini"}, {"a.dll", "b.ini"}},
        OwnFileCase{"Alone", "Pravex.exe", {}, {}},
        // Another name: the last entry is still copied, and a
        // pravex.exe in lower case is an ordinary file.
        OwnFileCase{"OtherName",
                    "Atualiza",
                    {"a.dll", "pravex.exe", "z.ini"},
                    {"a.dll", "pravex.exe", "z.ini"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers what happens to the target's NFe folder: left out, created with its subfolders, reused as
// it is, or blocked by a file of the same name.
TEST(UpdateRun, NFeFolderVariants) {
  struct Case {
    const char* name;
    bool releaseNFe;
    bool releaseNFeFile;
    std::vector<std::string> targetBefore;  // folders, or "=file" for a file
    // The complete tree in the order of TreeOf, where folders end in a slash.
    std::vector<std::string> targetAfter;
    QStringList nfeLines;
  };
  // NFe itself and its eight subfolders. They are expected when the run creates NFe, even from an
  // empty release folder; an nfe folder already in the target is used as found and gets none of
  // them.
  const std::vector<std::string> nine{
      "NFe/",         "NFe/01-envio/",  "NFe/02-envio_lote/", "NFe/03-retorno/", "NFe/04-enviados/",
      "NFe/05-erro/", "NFe/06-backup/", "NFe/07-validos/",    "NFe/schemas/"};
  std::vector<std::string> nineWithNota = nine;
  // Position 8 is just before NFe/schemas/, which keeps the list sorted the way TreeOf returns it.
  nineWithNota.insert(nineWithNota.begin() + 8, "NFe/nota.xml");
  const QStringList nfeRan = NFeStart() + Copied("nota.xml") + NFeDone();
  for (const Case& c : {
           Case{"none anywhere", false, false, {}, {}, {}},
           Case{"empty in the release", true, false, {}, nine, NFeStart() + NFeDone()},
           Case{"only in the release", true, true, {}, nineWithNota, nfeRan},
           Case{"lowercase in the target, lacking 06-backup",
                true,
                true,
                {"nfe/"},
                {"nfe/", "nfe/nota.xml"},
                nfeRan},
           Case{"a file named NFe in the target",
                true,
                true,
                {"=NFe"},
                {"NFe"},
                {NFeStart()[0], NFeStart()[1], "Copiando \"nota.xml\"",
                 "*** Erro: Não foi possível copiar \"nota.xml\": T"}},
       }) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    fs::create_directories(box.BackOffice());
    if (c.releaseNFe) fs::create_directories(box.Release() / "NFe");
    if (c.releaseNFeFile) {
      WriteFile(box.Release() / "NFe" / "nota.xml", "n");
      // The release's schemas folder has a file in it, yet the expected trees never list
      // inner.xsd: only files directly in NFe are copied.
      WriteFile(box.Release() / "NFe" / "schemas" / "inner.xsd", "s");
    }
    for (const std::string& entry : c.targetBefore) {
      // The mark tells a file from a folder and is cut off before the name is used, so "=NFe"
      // creates a plain file called NFe.
      if (entry[0] == '=') {
        WriteFile(box.BackOffice() / entry.substr(1), "file");
      } else {
        fs::create_directories(box.BackOffice() / entry);
      }
    }
    FakePrompts prompts;
    const RunResult run = RunUpdater(prompts, box.Options());
    EXPECT_EQ(TreeOf(box.BackOffice()), c.targetAfter);
    QStringList lines = WithoutTimes(run.lines);
    // Cuts out the NFe part between the end of the first part and the summary. No case has root
    // files, so the closing line is at index 5 and exeEnd is 7. With nota.xml copied there are 17
    // lines, and 17 - 7 - 4 leaves the six of nfeRan; without NFe there are 11, which leaves none.
    const qsizetype exeEnd = lines.indexOf(ExeDone()[0]) + 2;
    QStringList nfePart = lines.mid(exeEnd, lines.size() - exeEnd - 4);
    // The system's reason after the file's name differs between systems.
    const QString named = QStringLiteral("\"nota.xml\": ");
    // Replaces the reason with T, but only if some text follows the colon. An error line without a
    // reason therefore stays as it is and fails the comparison.
    for (QString& line : nfePart) {
      const qsizetype at = line.indexOf(named);
      if (at >= 0 && line.size() > at + named.size()) line = line.first(at + named.size()) + u'T';
    }
    // A run with errors has a longer summary than the four lines taken off above, so the cut
    // leaves extra lines at the end and just the first four are compared.
    if (c.targetBefore == std::vector<std::string>{"=NFe"}) {
      EXPECT_EQ(nfePart.mid(0, 4), c.nfeLines);
      EXPECT_EQ(run.exitStatus, 1);
    } else {
      EXPECT_EQ(nfePart, c.nfeLines);
      EXPECT_EQ(run.exitStatus, 0);
    }
  }
}

// One file out of three fails in the middle: the run must go on to the next one, keep the progress
// count right and report the failure in the log, the box and the exit status.
TEST(UpdateRun, FailedCopyIsReportedAndCounted) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  WriteFile(box.Release() / "a.dll", "a");
  WriteFile(box.Release() / "b.dll", "b");
  WriteFile(box.Release() / "c.dll", "c");
  // A folder where the file should land cannot be replaced by a file.
  WriteFile(box.BackOffice() / "B.DLL" / "keep.txt", "keep");
  FakePrompts prompts;
  // Stays at -1 if the line for c.dll is never logged, so a run that stopped at the error fails
  // the check below.
  int positionAfterError = -1;
  const RunResult run =
      RunUpdater(prompts, box.Options(), [&](TFPrincipal& w, const QString& line) {
        if (line == "Copiando \"c.dll\"")
          positionAfterError = w.findChild<GradientProgressBar*>("pbUnico")->position();
      });

  EXPECT_EQ(run.exitStatus, 1);
  // a.dll and the failed b.dll both count as dealt with, otherwise the bar could not reach its
  // maximum.
  EXPECT_EQ(positionAfterError, 2);
  // Stops the test here if the log is too short for the fixed indexes below. After the five header
  // lines, 5 to 7 are a.dll and the start of b.dll, 8 is the error, and c.dll follows from 9.
  ASSERT_GE(run.lines.size(), 13);
  const QStringList beforeError{"Copiando \"a.dll\"", "\"a.dll\" copiado", "Copiando \"b.dll\""};
  EXPECT_EQ(run.lines.mid(5, 3), beforeError);
  EXPECT_TRUE(
      run.lines[8].startsWith(QStringLiteral("*** Erro: Não foi possível copiar \"b.dll\": ")))
      << run.lines[8].toStdString();
  // The wording of the reason depends on the system, so it is only required that there is one.
  EXPECT_GT(run.lines[8].size(),
            QStringLiteral("*** Erro: Não foi possível copiar \"b.dll\": ").size());
  const QStringList afterError =
      Copied("c.dll") + ExeDone() +
      QStringList{"ATUALIZAÇÃO CONCLUÍDA COM ERROS", "Arquivos não copiados: 1", "Início: T",
                  "Fim   : T", kStars};
  EXPECT_EQ(WithoutTimes(run.lines.mid(9)), afterError);
  // The folder in the way must survive with its contents; the failed copy may not clear it to make
  // room.
  EXPECT_EQ(ReadFile(box.BackOffice() / "B.DLL" / "keep.txt"), "keep");
  EXPECT_EQ(TreeOf(box.BackOffice()),
            (std::vector<std::string>{"B.DLL/", "B.DLL/keep.txt", "a.dll", "c.dll"}));
  ASSERT_EQ(prompts.messages.size(), 1);
  EXPECT_EQ(WithoutTimes(prompts.messages[0].split('\n')),
            (QStringList{"ATUALIZAÇÃO CONCLUÍDA COM ERROS", "Arquivos não copiados: 1", "Início: T",
                         "Fim   : T"}));
}

// A release folder that the system cannot list (here it is gone, so the
// system reports it missing) is not an empty release: the error line names
// the folder and the reason, and the run ends with errors, the folder
// counting as one file not copied. The unreadable release and NFe folders
// are the end-to-end runs'.
TEST(UpdateRun, AReleaseFolderThatCannotBeListedIsAnErrorNotAnEmptyRun) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  const RunOptions options = box.Options();
  fs::remove_all(box.Release());
  FakePrompts prompts;
  const RunResult run = RunUpdater(prompts, options);

  EXPECT_EQ(run.exitStatus, 1);
  const QString errorStart = QStringLiteral("*** Erro: Não foi possível ler a pasta \"%1\": ")
                                 .arg(FolderText(box.Release()));
  // Five header lines, one error, two closing the part and five of summary. The exact count also
  // shows that the error is logged once and that no NFe part follows.
  ASSERT_EQ(run.lines.size(), 13);
  EXPECT_TRUE(run.lines[5].startsWith(errorStart)) << run.lines[5].toStdString();
  EXPECT_GT(run.lines[5].size(), errorStart.size());
  const QStringList summary{"ATUALIZAÇÃO CONCLUÍDA COM ERROS", "Arquivos não copiados: 1",
                            "Início: T", "Fim   : T", kStars};
  EXPECT_EQ(WithoutTimes(run.lines.mid(6)), ExeDone() + summary);
  ASSERT_EQ(prompts.messages.size(), 1);
  EXPECT_EQ(prompts.messages[0].split(QLatin1Char('\n')).first(),
            QStringLiteral("ATUALIZAÇÃO CONCLUÍDA COM ERROS"));
}

// c:\atu.txt, else atu.txt in the root of the program's drive, else beside
// the program; a place is unwritable here because a folder holds its name.
// When none can be written the summary box says so and the run ends with
// errors (status 1): nothing on the workstation records what it did.
TEST(UpdateRun, LogFileGoesToTheFirstWritablePlaceOrTheSummarySaysItIsLost) {
  struct Case {
    const char* name;
    std::vector<const char*> blocked;  // relative to the sandbox's mnt
    const char* savedAt;               // nothing: saved nowhere
  };
  // In the first case folders block the first two places, so the log moves on to the program's own
  // folder; in the second that one is blocked as well.
  for (const Case& c :
       {Case{"third place", {"c/atu.txt", "d/atu.txt"}, "d/Release/atu.txt"},
        Case{"no place", {"c/atu.txt", "d/atu.txt", "d/Release/atu.txt"}, nullptr}}) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    fs::create_directories(box.BackOffice());
    WriteFile(box.Release() / "a.dll", "a");
    for (const char* place : c.blocked) fs::create_directories(box.Mnt() / place);
    FakePrompts prompts;
    const RunResult run = RunUpdater(prompts, box.Options());

    EXPECT_EQ(run.exitStatus, c.savedAt ? 0 : 1);
    // The window's lines are the same in both cases. The loss of the log is announced in the
    // summary box alone.
    EXPECT_EQ(WithoutTimes(run.lines), Header() + Copied("a.dll") + ExeDone() + Summary());
    // Trying a blocked place must not remove or replace the folder that occupies it.
    for (const char* place : c.blocked) EXPECT_TRUE(fs::is_directory(box.Mnt() / place)) << place;
    if (c.savedAt) {
      // Searching backwards from position 0 can match only at the start, so this tests for the RTF
      // signature as a prefix.
      EXPECT_EQ(ReadFile(box.Mnt() / c.savedAt).rfind("{\\rtf1", 0), 0u);
    }
    ASSERT_EQ(prompts.messages.size(), 1);
    const QStringList expectedBox =
        c.savedAt ? QStringList{"ATUALIZAÇÃO CONCLUÍDA", "Início: T", "Fim   : T"}
                  : QStringList{"ATUALIZAÇÃO CONCLUÍDA",
                                "Não foi possível salvar o registro da atualização.", "Início: T",
                                "Fim   : T"};
    EXPECT_EQ(WithoutTimes(prompts.messages[0].split('\n')), expectedBox);
  }
}

// Asks the window to close from inside the callback, between two files, when closing would cut the
// update in half.
TEST(UpdateRun, CloseRequestsDuringTheRunAreRefused) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  WriteFile(box.Release() / "a.dll", "a");
  WriteFile(box.Release() / "b.dll", "b");
  FakePrompts prompts;
  // Starts as true so that the test also fails if the line for a.dll never arrives and close() is
  // never called.
  bool closed = true;
  const RunResult run =
      RunUpdater(prompts, box.Options(), [&](TFPrincipal& w, const QString& line) {
        if (line == "\"a.dll\" copiado") {
          closed = w.close();
          EXPECT_TRUE(w.isVisible());
        }
      });
  EXPECT_FALSE(closed);
  EXPECT_EQ(run.exitStatus, 0);
  // b.dll comes after the refused request, so its presence shows that the run carried on.
  EXPECT_EQ(ReadFile(box.BackOffice() / "b.dll"), "b");
}

// Covers the gap between show() and the first turn of the event loop, when the window is visible
// but nothing has been copied.
TEST(UpdateRun, CloseRequestsBeforeTheRunStartsAreRefused) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  WriteFile(box.Release() / "a.dll", "a");
  FakePrompts prompts;
  TFPrincipal window(prompts, box.Options());
  QEventLoop loop;
  QObject::connect(&window, &TFPrincipal::RunEnded, &loop, &QEventLoop::exit, Qt::QueuedConnection);
  const RunWatchdog watchdog;
  window.show();
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  // The refused request must not have cancelled the run that was still to come.
  EXPECT_EQ(loop.exec(), 0);
  EXPECT_EQ(ReadFile(box.BackOffice() / "a.dll"), "a");
}

// The counterpart of the two tests above: once RunEnded has been delivered, the same close() must
// succeed.
TEST(UpdateRun, CloseRequestAfterTheRunHasEndedIsAcceptedAndStopsTheBusyBar) {
  Sandbox box;
  fs::create_directories(box.BackOffice());
  WriteFile(box.Release() / "a.dll", "a");
  FakePrompts prompts;
  TFPrincipal window(prompts, box.Options());
  // The bar is a child of the window, and the window is a local variable, so the pointer is still
  // valid when it is read after close().
  const auto* busy = window.findChild<BusyBar*>(QStringLiteral("pbGeral"));
  QEventLoop loop;
  QObject::connect(&window, &TFPrincipal::RunEnded, &loop, &QEventLoop::exit, Qt::QueuedConnection);
  const RunWatchdog watchdog;
  window.show();
  EXPECT_EQ(loop.exec(), 0);
  // The bar still moves behind the summary box; only the window's closing stops it.
  EXPECT_TRUE(busy->IsActive());
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  // A bar left active would keep moving in a window that is no longer shown.
  EXPECT_FALSE(busy->IsActive());
}
