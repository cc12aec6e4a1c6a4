// The profile file on Windows: a file named without a folder, one on a
// share, one in a folder the ANSI code page cannot spell.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "LongPath.h"
#include "Platform.h"
#include "TempTree.h"
#include "TestSupport.h"

namespace {

using platform::Path;
namespace windows_detail = platform::windows_detail;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;
using testing_tree::WriteFile;
using windows_test::U8;

TEST(WindowsProfile, ReadsTheFileNamedWithoutAFolderInTheCurrentFolder) {
  TempFolder dir;
  WriteFile(dir / "PROGRAMA.INI", "[PROGRAMA]\nNome=F\n");
  wchar_t previous[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(::SetCurrentDirectoryW(dir.path().c_str()));
  const std::string value = platform::ReadProfileString("PROGRAMA.INI", "PROGRAMA", "Nome", "G");
  ::SetCurrentDirectoryW(previous);
  EXPECT_EQ(value, "F");
}

// A share \\pravex-tests\<name> of the test's own, under Wine, which maps
// \\server\share to the folder dosdevices/unc/server/share of its prefix
// (reached through drive Z:, the Unix root). Nothing elsewhere.
class WineShare {
 public:
  explicit WineShare(const std::string& name) {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr || *prefix != '/') return;
    std::string folder = std::string("Z:") + prefix + "/dosdevices/unc/pravex-tests/" + name;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    folder_ = Path(folder);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::create_directories(folder_, ignored);
    if (!std::filesystem::is_directory(folder_)) folder_.clear();
  }
  ~WineShare() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  bool made() const { return !folder_.empty(); }
  // The share's folder as this machine's own path to it.
  const Path& folder() const { return folder_; }

 private:
  Path folder_;
};

// The release on a share: std::filesystem takes \\server\share\... for a path
// below the current drive's root, so the profile file is found only when the
// layer makes the path full the way Windows does.
TEST(WindowsShare, ReadsTheProfileFileAndListsTheReleaseOnAShare) {
  WineShare share("release-share");
  if (!share.made()) GTEST_SKIP() << "no Wine prefix to make a share in";
  MakeTree(share.folder(),
           {{"release/PROGRAMA.INI", "[PROGRAMA]\nNome=F\n"}, {"release/a.dll", ""}});
  const Path release = L"\\\\pravex-tests\\release-share\\release\\";
  EXPECT_EQ(platform::ReadProfileString(release / L"PROGRAMA.INI", "PROGRAMA", "Nome", "G"), "F");
  const platform::FolderListing listing = platform::ListFolder(release);
  EXPECT_TRUE(listing.outcome.ok) << listing.outcome.reason;
  EXPECT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(
      windows_detail::PlainLongPath(L"\\\\?\\UNC\\pravex-tests\\release-share\\release").native(),
      L"\\\\pravex-tests\\release-share\\release");
}

TEST(WindowsProfile, ReadsAFileInAFolderTheAnsiCodePageCannotSpell) {
  TempFolder dir;
  MakeTree(dir.path(), {{NOT_ANSI_NAME "/PROGRAMA.INI", "[programa]\nNOME = 'F'\n"}});
  const Path folder = dir / U8(NOT_ANSI_NAME);
  EXPECT_EQ(platform::ReadProfileString(folder / "PROGRAMA.INI", "PROGRAMA", "Nome", "G"), "F");
  EXPECT_EQ(platform::ReadProfileString(folder / "MISSING.INI", "PROGRAMA", "Nome", "G"), "G");
}

}  // namespace
