// The release's SHA256SUMS: its lines as read, and the check of a release
// folder against it, as the fault lines that a refused release logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Housekeeping.h"
#include "LogLines.h"
#include "Manifest.h"
#include "Platform.h"
#include "ReleaseCheck.h"
#include "TempTree.h"

namespace {

using platform::Path;
using testing_tree::MakeTree;
using testing_tree::TempFolder;
using testing_tree::Tree;

// A relative path (UTF-8, "/" between folders) as the log shows it and as
// the platform writes it: with its own separators.
std::string Shown(const std::string& relative) {
  return platform::DisplayText(platform::PathFromUtf8(relative).make_preferred());
}
std::string Generic(const std::string& relative) {
  return platform::PathFromUtf8(relative).make_preferred().generic_string();
}

platform::Sha256Digest DigestOf(const std::string& content) {
  platform::Sha256 hash;
  hash.Update(content.data(), content.size());
  return hash.Finish();
}

// The manifest that lists `names` of `tree` with the digests of their
// contents there, in the order given.
std::string ManifestOf(const Tree& tree, const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += core::ManifestLine(DigestOf(tree.at(name)), platform::PathFromUtf8(name));
  return text;
}

TEST(Manifest, ReadsTheLinesOfSha256sum) {
  const std::string hex(64, 'a');
  const std::string upper(64, 'F');
  struct Case {
    const char* what;
    std::string text;
    int unreadableLine;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"text and binary mode, a blank line, CR LF, ./",
       hex + "  a.exe\n\n" + upper + " *dlls/x y.dll\r\n" + hex + "  ./NFe/n.xml",
       0,
       {"a.exe", "dlls/x y.dll", "NFe/n.xml"}},
      {"escaped names", "\\" + hex + "  a\\\\b\\nc\n", 0, {"a\\b\nc"}},
      {"the same path twice with one digest", hex + "  a\n" + hex + "  a\n", 0, {"a"}},
      {"empty", "", 0, {}},
      {"63 digits", hex.substr(1) + "   a\n", 1, {}},
      {"not hexadecimal", hex.substr(1) + "g  a\n", 1, {}},
      {"one blank", hex + " a\n", 1, {}},
      {"no name", hex + "  \n", 1, {}},
      {"cut in its digest", hex + "  a\n" + hex.substr(0, 20), 2, {}},
      {"a stray line", hex + "  a\nnot a line\n" + hex + "  b\n", 2, {}},
      {"outside the folder", hex + "  ../a\n", 1, {}},
      {"absolute", hex + "  /etc/a\n", 1, {}},
      {"an empty name", hex + "  a//b\n", 1, {}},
      {"a bad escape", "\\" + hex + "  a\\tb\n", 1, {}},
      {"a path again with another digest", hex + "  a\n" + upper + "  a\n", 2, {}},
  };
  for (const Case& c : cases) {
    const core::Manifest manifest = core::ParseManifest(c.text);
    EXPECT_EQ(manifest.unreadableLine, c.unreadableLine) << c.what;
    std::vector<std::string> paths;
    for (const core::ManifestEntry& entry : manifest.entries)
      paths.push_back(entry.path.generic_string());
    std::vector<std::string> expected;
    for (const std::string& path : c.paths) expected.push_back(Generic(path));
    EXPECT_EQ(paths, expected) << c.what;
  }
  EXPECT_EQ(core::ParseManifest(hex + "  a\n").entries.at(0).digest[0], 0xaa);
}

TEST(Manifest, WritesWhatItReads) {
  for (const char* name : {"a.exe", "dlls/sub/Ação e espaço.dll", "back\\slash"}) {
    const platform::Sha256Digest digest = DigestOf(name);
    const std::string line = core::ManifestLine(digest, platform::PathFromUtf8(name));
    const core::Manifest manifest = core::ParseManifest(line);
    ASSERT_EQ(manifest.entries.size(), 1u) << line;
    EXPECT_EQ(manifest.entries[0].path, platform::PathFromUtf8(name).make_preferred());
    EXPECT_EQ(manifest.entries[0].digest, digest);
  }
}

// The release: the updater's own file, the profile, hidden files, a dlls
// tree, the NFe folder with a subfolder that no phase copies.
const Tree kRelease{
    {"Pravex", "own"},
    {"PROGRAMA.INI", "[PROGRAMA]\nNome=G\n"},
    {"alpha.dll", "new alpha"},
    {"Ação e espaço.exe", "accented"},
    {".hidden", "not copied"},
    {"dlls/sub/x.dll", "x"},
    {"dlls/.card.dll", "hidden, copied with the folder"},
    {"NFe/nota.xml", "<nota/>"},
    {"NFe/schemas/s.xsd", "not copied"},
};
const std::vector<std::string> kChecked{"alpha.dll", "Ação e espaço.exe", "dlls/.card.dll",
                                        "dlls/sub/x.dll", "NFe/nota.xml"};

// kRelease below `root`, its dot files hidden on every platform.
void MakeRelease(const Path& root) {
  MakeTree(root, kRelease);
  testing_tree::MarkDotFileHidden(root / ".hidden");
  testing_tree::MarkDotFileHidden(root / "dlls" / ".card.dll");
}

struct ReleaseCase {
  const char* what;
  Tree changes;              // written over the release; an empty content "" stays a file
  std::string manifestTail;  // appended to the manifest of kChecked
  std::vector<std::string> faultLines;
  std::vector<std::string> removed = {};
};

struct Checked {
  core::ReleaseCheck check;
  std::vector<std::string> lines;
  std::vector<std::pair<std::size_t, std::size_t>> progress;
};

Checked CheckOf(const Path& release) {
  Checked result;
  result.check = core::CheckRelease(
      release, Path("Pravex"),
      [&](std::size_t done, std::size_t total) { result.progress.emplace_back(done, total); });
  for (const core::ReleaseFault& fault : result.check.faults)
    result.lines.push_back(core::ReleaseFaultLine(fault));
  return result;
}

TEST(ReleaseCheck, RefusesWhatDiffersFromTheManifest) {
  const std::string manifest = ManifestOf(kRelease, kChecked);
  const std::string x = std::string(64, '0') + "  ";
  const ReleaseCase cases[] = {
      {"whole", {}, "", {}},
      {"a file cut short",
       {{"alpha.dll", "new al"}},
       "",
       {"*** Arquivo danificado ou incompleto: \"alpha.dll\""}},
      {"a byte changed",
       {{"dlls/sub/x.dll", "y"}},
       "",
       {"*** Arquivo danificado ou incompleto: \"" + Shown("dlls/sub/x.dll") + "\""}},
      {"a listed file missing",
       {},
       x + "NFe/gone.xml\n",
       {"*** Arquivo ausente: \"" + Shown("NFe/gone.xml") + "\""}},
      {"a listed file missing, with accents",
       {},
       "",
       {"*** Arquivo ausente: \"Ação e espaço.exe\""},
       {"Ação e espaço.exe"}},
      {"an unlisted file in each part",
       {{"beta.exe", "b"}, {"dlls/new.dll", "n"}, {"NFe/nova.xml", "n"}},
       "",
       {"*** Arquivo fora da lista SHA256SUMS: \"beta.exe\"",
        "*** Arquivo fora da lista SHA256SUMS: \"" + Shown("dlls/new.dll") + "\"",
        "*** Arquivo fora da lista SHA256SUMS: \"" + Shown("NFe/nova.xml") + "\""}},
      {"the manifest cut mid-line", {}, x.substr(0, 30), {"*** SHA256SUMS ilegível na linha 6"}},
      {"a bad line", {}, "\nSHA256 (a.exe) = 00\n", {"*** SHA256SUMS ilegível na linha 7"}},
      {"PROGRAMA.INI listed and edited",
       {{"PROGRAMA.INI", "edited"}},
       core::ManifestLine(DigestOf("original"), Path("PROGRAMA.INI")),
       {"*** Arquivo danificado ou incompleto: \"PROGRAMA.INI\""}},
      {"an earlier run's log beside the updater, unlisted", {{"atu.txt", "{\\rtf1 log}"}}, "", {}},
      {"listed files the run does not copy",
       {},
       ManifestOf(kRelease, {"Pravex", ".hidden", "NFe/schemas/s.xsd"}),
       {}},
  };
  for (const ReleaseCase& c : cases) {
    TempFolder dir;
    MakeRelease(dir.path());
    MakeTree(dir.path(), c.changes);
    for (const std::string& name : c.removed)
      std::filesystem::remove(dir / platform::PathFromUtf8(name));
    testing_tree::WriteFile(dir / "SHA256SUMS", manifest + c.manifestTail);
    const Checked checked = CheckOf(dir.path());
    EXPECT_TRUE(checked.check.hasManifest);
    EXPECT_EQ(checked.lines, c.faultLines) << c.what;
  }
}

TEST(ReleaseCheck, AWholeReleaseGivesTheDigestOfEveryCheckedFile) {
  TempFolder dir;
  MakeRelease(dir.path());
  testing_tree::WriteFile(dir / "SHA256SUMS", ManifestOf(kRelease, kChecked));
  const Checked checked = CheckOf(dir.path());
  ASSERT_TRUE(checked.lines.empty());
  for (const std::string& name : kChecked) {
    const platform::Sha256Digest* digest =
        checked.check.DigestFor(dir / platform::PathFromUtf8(name));
    ASSERT_NE(digest, nullptr) << name;
    EXPECT_EQ(*digest, DigestOf(kRelease.at(name))) << name;
  }
  // Unlisted PROGRAMA.INI and SHA256SUMS itself are copied unchecked.
  EXPECT_EQ(checked.check.DigestFor(dir / "PROGRAMA.INI"), nullptr);
  EXPECT_EQ(checked.check.DigestFor(dir / "SHA256SUMS"), nullptr);
  EXPECT_EQ(checked.progress, (std::vector<std::pair<std::size_t, std::size_t>>{
                                  {0, 0}, {0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

TEST(ReleaseCheck, AReleaseWithoutAManifestIsNotChecked) {
  TempFolder dir;
  MakeRelease(dir.path());
  const Checked checked = CheckOf(dir.path());
  EXPECT_FALSE(checked.check.hasManifest);
  EXPECT_TRUE(checked.check.faults.empty());
  EXPECT_TRUE(checked.check.digests.empty());
  EXPECT_TRUE(checked.progress.empty());
}

// After the folder copy, an installed dlls file that differs from its
// listed digest is reported, unless the copy reported it already.
TEST(ReleaseCheck, FindsDamagedInstalledDllsAfterTheirCopy) {
  TempFolder dir;
  MakeRelease(dir / "release");
  testing_tree::WriteFile(dir / "release/SHA256SUMS", ManifestOf(kRelease, kChecked));
  const Checked checked = CheckOf(dir / "release");
  ASSERT_TRUE(checked.lines.empty());
  MakeTree(dir / "target", {{"DLLS/", ""}});
  ASSERT_TRUE(core::CopyDllsFolder(dir / "release", dir / "target", nullptr).empty());
  EXPECT_TRUE(core::DamagedInstalledDlls(checked.check, dir / "target", {}).empty());
  MakeTree(dir / "target", {{"DLLS/sub/x.dll", "changed"}});
  std::filesystem::remove(dir / "target" / "DLLS" / ".card.dll");
  std::vector<std::string> damaged;
  for (const Path& path : core::DamagedInstalledDlls(checked.check, dir / "target", {}))
    damaged.push_back(platform::DisplayText(path));
  EXPECT_EQ(damaged, (std::vector<std::string>{Shown("dlls/.card.dll"), Shown("dlls/sub/x.dll")}));
  const std::vector<platform::CopyFailure> reported{
      {platform::PathFromUtf8("dlls/sub").make_preferred(), "listed", true},
      {platform::PathFromUtf8("dlls/.card.dll").make_preferred(), "failed"}};
  EXPECT_TRUE(core::DamagedInstalledDlls(checked.check, dir / "target", reported).empty());
}

}  // namespace
