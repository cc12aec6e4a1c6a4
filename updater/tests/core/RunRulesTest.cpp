// The run's rules that need no window: the edition's folder and name, the
// NF-e folders, the log's places, and how a run ends (closing lines, summary
// box, exit status).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Edition.h"
#include "LogLines.h"
#include "LogPlaces.h"
#include "NFeFolders.h"
#include "Platform.h"
#include "RunOutcome.h"
#include "TempTree.h"

namespace {

using platform::Path;
using testing_tree::MakeTree;
using testing_tree::TempFolder;
using testing_tree::TreeOf;

// ---------------------------------------------------------------------------
// Edition

TEST(Edition, OnlyAnExactGIsTheBackOffice) {
  const core::Edition backOffice = core::EditionFor("G");
  EXPECT_TRUE(backOffice.backOffice);
  EXPECT_EQ(backOffice.defaultFolder, "C:\\Norvale\\GTarvo\\");
  EXPECT_EQ(backOffice.displayName, "Gerencial Tarvo");
  for (const char* letter : {"F", "g", "", " G", "GG"}) {
    const core::Edition shopFront = core::EditionFor(letter);
    EXPECT_FALSE(shopFront.backOffice) << '"' << letter << '"';
    EXPECT_EQ(shopFront.defaultFolder, "C:\\Norvale\\Frente de caixa\\") << letter;
    EXPECT_EQ(shopFront.displayName, "Comercial Tarvo") << letter;
  }
}

// ---------------------------------------------------------------------------
// NF-e folders

struct NFeFoldersTest : testing::Test {
  TempFolder release;
  TempFolder install;
  Path Source() const { return platform::AsFolder(release.path()); }
  Path Target() const { return platform::AsFolder(install.path()); }
};

TEST_F(NFeFoldersTest, AReleaseWithoutNFeMakesNothing) {
  MakeTree(release.path(), {{"a.exe", "x"}, {"NFe", "a file, not a folder"}});
  const core::NFeFolders folders = core::MakeNFeFolders(Source(), Target());
  EXPECT_TRUE(folders.release.empty());
  EXPECT_TRUE(folders.installed.empty());
  EXPECT_TRUE(TreeOf(install.path()).empty());
}

TEST_F(NFeFoldersTest, AMissingInstalledNFeIsMadeWithItsWholeTree) {
  MakeTree(release.path(), {{"NFe/", ""}, {"NFe/a.xml", "x"}});
  const core::NFeFolders folders = core::MakeNFeFolders(Source(), Target());
  EXPECT_EQ(folders.release, platform::AsFolder(release.path() / "NFe"));
  EXPECT_EQ(folders.installed, platform::AsFolder(install.path() / "NFe"));
  std::vector<std::string> expected{
      "NFe/",         "NFe/01-envio/",  "NFe/02-envio_lote/", "NFe/03-retorno/", "NFe/04-enviados/",
      "NFe/05-erro/", "NFe/06-backup/", "NFe/07-validos/",    "NFe/schemas/"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(TreeOf(install.path()), expected);
}

TEST_F(NFeFoldersTest, AnInstalledNFeIsLeftAsItIs) {
  MakeTree(release.path(), {{"NFe/", ""}});
  MakeTree(install.path(), {{"NFe/", ""}, {"NFe/old.xml", "kept"}});
  const core::NFeFolders folders = core::MakeNFeFolders(Source(), Target());
  EXPECT_EQ(folders.installed, platform::AsFolder(install.path() / "NFe"));
  EXPECT_EQ(TreeOf(install.path()), (std::vector<std::string>{"NFe/", "NFe/old.xml"}));
}

TEST_F(NFeFoldersTest, AFailedCreationIsSilentAndTheFoldersAreStillGiven) {
  MakeTree(release.path(), {{"NFe/", ""}});
  const Path missingTarget = platform::AsFolder(install.path() / "gone");
  const core::NFeFolders folders = core::MakeNFeFolders(Source(), missingTarget);
  EXPECT_EQ(folders.release, platform::AsFolder(release.path() / "NFe"));
  EXPECT_EQ(folders.installed, platform::AsFolder(missingTarget / "NFe"));
  EXPECT_TRUE(TreeOf(install.path()).empty());
}

// ---------------------------------------------------------------------------
// The log's places

// Drives below a temporary folder, put back to the machine's own at the end.
struct LogPlacesTest : testing::Test {
  TempFolder mount;
  void SetUp() override { platform::SetDriveMountRootForTesting(mount.path()); }
  void TearDown() override {
#ifdef _WIN32
    platform::SetDriveMountRootForTesting(Path());
#else
    platform::SetDriveMountRootForTesting("/mnt");
#endif
  }
  Path Drive(const std::string& belowRoot) const { return mount.path() / belowRoot; }
};

TEST_F(LogPlacesTest, DriveCThenTheProgramsDriveThenBesideIt) {
  const Path source = platform::AsFolder(Drive("d/Release"));
  const std::vector<Path> places = core::LogPlaces(source, "Pravex.exe");
  EXPECT_EQ(places, (std::vector<Path>{Drive("c/atu.txt"), Drive("d/atu.txt"),
                                       Drive("d/Release/atu.txt")}));
  // Before the run's end, never in the release folder.
  EXPECT_EQ(core::LogPlacesDuringRun(source, "Pravex.exe"),
            (std::vector<Path>{Drive("c/atu.txt"), Drive("d/atu.txt")}));
}

TEST_F(LogPlacesTest, AProgramInItsDrivesRootLeavesOnlyDriveCDuringTheRun) {
  const Path source = platform::AsFolder(Drive("d"));
  EXPECT_EQ(core::LogPlaces(source, "Pravex.exe"),
            (std::vector<Path>{Drive("c/atu.txt"), Drive("d/atu.txt"), Drive("d/atu.txt")}));
  EXPECT_EQ(core::LogPlacesDuringRun(source, "Pravex.exe"), std::vector<Path>{Drive("c/atu.txt")});
}

// ---------------------------------------------------------------------------
// How a run ends

TEST(RunOutcome, ClosingLinesAndExitStatusForEachOutcome) {
  struct Case {
    const char* what;
    int failedCopies;
    bool refused;
    bool logSaved;
    std::vector<std::string> closing;
    core::ExitStatus status;
  };
  const std::vector<std::string> clean{"ATUALIZAÇÃO CONCLUÍDA"};
  const std::vector<std::string> withErrors{"ATUALIZAÇÃO CONCLUÍDA COM ERROS",
                                            "Arquivos não copiados: 3"};
  const std::vector<std::string> refused{"ATUALIZAÇÃO NÃO REALIZADA",
                                         core::RefusedReleaseAdviceLine()};
  const Case cases[] = {
      {"clean", 0, false, true, clean, core::kClean},
      {"clean, log saved nowhere", 0, false, false, clean, core::kWithErrors},
      {"files not copied", 3, false, true, withErrors, core::kWithErrors},
      {"release refused", 0, true, true, refused, core::kWithErrors},
      {"release refused, log saved nowhere", 0, true, false, refused, core::kWithErrors},
  };
  for (const Case& c : cases) {
    core::RunOutcome outcome;
    for (int i = 0; i < c.failedCopies; ++i) outcome.CountFailedCopy();
    if (c.refused) outcome.RefuseRelease();
    EXPECT_EQ(outcome.FailedCopies(), c.failedCopies) << c.what;
    EXPECT_EQ(outcome.ClosingLines(), c.closing) << c.what;
    EXPECT_EQ(outcome.Status(c.logSaved), c.status) << c.what;
  }
}

TEST(RunOutcome, TheSummaryPutsTheUnsavedLogAfterTheFirstLine) {
  const platform::TimeOfDay start{10, 2, 3};
  const platform::TimeOfDay end{10, 2, 9};
  const std::string times = core::StartTimeLine(start) + "\n" + core::EndTimeLine(end);
  const std::vector<std::string> closing{"ATUALIZAÇÃO CONCLUÍDA COM ERROS",
                                         "Arquivos não copiados: 2"};
  EXPECT_EQ(core::SummaryText(closing, true, start, end),
            "ATUALIZAÇÃO CONCLUÍDA COM ERROS\nArquivos não copiados: 2\n" + times);
  EXPECT_EQ(core::SummaryText(closing, false, start, end),
            "ATUALIZAÇÃO CONCLUÍDA COM ERROS\n"
            "Não foi possível salvar o registro da atualização.\n"
            "Arquivos não copiados: 2\n" +
                times);
  EXPECT_EQ(core::SummaryText({"ATUALIZAÇÃO CONCLUÍDA"}, true, start, end),
            "ATUALIZAÇÃO CONCLUÍDA\n" + times);
}

}  // namespace
