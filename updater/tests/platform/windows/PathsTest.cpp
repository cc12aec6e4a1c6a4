// Paths on Windows: the folder form with "\\", every form in which the system
// may give the program's own path, the root of a drive or share, UTF-16
// names shown as text.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "LongPath.h"
#include "Platform.h"
#include "PlatformTestSupport.h"
#include "TempTree.h"

namespace {

using platform::Path;
namespace windows_detail = platform::windows_detail;
using testing_tree::MakeTree;
using testing_tree::TempFolder;

TEST(PathMapping, AsFolderEndsWithExactlyOneSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Sistemas", "C:\\Sistemas\\"},
      {"C:\\Sistemas\\", "C:\\Sistemas\\"},
      {"C:\\", "C:\\"},
  };
  for (const auto& [path, folder] : cases) {
    EXPECT_EQ(platform::AsFolder(path).native(), Path(folder).native()) << path;
  }
}

TEST(PathMapping, DriveRootOfTheProgramsFile) {
  TempFolder mount;
  const std::string root = mount.path().string();
  const std::pair<std::string, std::string> cases[] = {
      {"D:\\Release\\Pravex.exe", "D:\\"},
      {"\\\\server\\share\\release\\Pravex.exe", "\\\\server\\share\\"},
      {root + "\\d\\Release\\Pravex.exe", root + "\\d\\"},
  };
  platform::SetDriveMountRootForTesting(mount.path());
  for (const auto& [file, drive] : cases) {
    EXPECT_EQ(platform::DriveRootOf(file), Path(drive)) << file;
  }
  platform::SetDriveMountRootForTesting(platform_test::kDefaultDriveMountRoot);
}

// Every form in which the system may give the program's own path: the plain
// long form, and the drive or share of it (the log's second place).
TEST(WindowsNames, EveryFormOfAPathGivesThePlainLongFormAndItsDrive) {
  TempFolder dir;
  MakeTree(dir.path(), {{"Release Folder Long/Pravex Updater.exe", ""}});
  const Path longPath = dir.path() / L"Release Folder Long" / L"Pravex Updater.exe";
  std::wstring shortPath(MAX_PATH, L'\0');
  shortPath.resize(::GetShortPathNameW(longPath.c_str(), shortPath.data(), MAX_PATH));
  ASSERT_FALSE(shortPath.empty()) << ::GetLastError();
  ASSERT_NE(shortPath, longPath.native());  // it has 8.3 names to expand
  const std::wstring drive = longPath.native().substr(0, 3);

  struct Case {
    std::wstring given, plain, root;
  };
  const Case cases[] = {
      {L"D:\\Release\\Pravex.exe", L"D:\\Release\\Pravex.exe", L"D:\\"},
      {L"\\\\server\\share\\release\\Pravex.exe", L"\\\\server\\share\\release\\Pravex.exe",
       L"\\\\server\\share\\"},
      {L"\\\\?\\D:\\Release\\Pravex.exe", L"D:\\Release\\Pravex.exe", L"D:\\"},
      {L"\\\\?\\UNC\\server\\share\\release\\Pravex.exe", L"\\\\server\\share\\release\\Pravex.exe",
       L"\\\\server\\share\\"},
      {L"\\\\?\\unc\\server\\share", L"\\\\server\\share", L"\\\\server\\share\\"},
      {shortPath, longPath.native(), drive},
      {L"\\\\?\\" + shortPath, longPath.native(), drive},
  };
  for (const Case& c : cases) {
    const std::string shown = platform::DisplayText(c.given);
    EXPECT_EQ(windows_detail::PlainLongPath(c.given).native(), c.plain) << shown;
    EXPECT_EQ(platform::DriveRootOf(c.given).native(), c.root) << shown;
  }
  // Only the long-path prefix of a drive or a share goes.
  EXPECT_EQ(windows_detail::WithoutLongPathPrefix(L"\\\\?\\Volume{1}\\x"), L"\\\\?\\Volume{1}\\x");

  const std::pair<const char*, const char*> roots[] = {
      {"d:\\Release\\Pravex.exe", "d:\\"},
      {"C:/Release/Pravex.exe", "C:\\"},
      {"\\\\server\\share", "\\\\server\\share\\"},
      {"//server/share/release/Pravex.exe", "\\\\server\\share\\"},
      {"\\\\server", "\\"},
  };
  for (const auto& [file, root] : roots) {
    EXPECT_EQ(platform::DriveRootOf(file).native(), Path(root).native()) << file;
  }
}

TEST(WindowsNames, ShowsAnUnpairedSurrogateAsAReplacementCharacter) {
  const Path name(std::wstring{L'a', wchar_t(0xD800), L'b', wchar_t(0xD83D), wchar_t(0xDE00)});
  EXPECT_EQ(platform::DisplayText(name), "a\uFFFDb\U0001F600");
}

}  // namespace
