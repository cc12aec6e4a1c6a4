// Paths on Linux: the folder form with "/", the drive root of a file below
// the drive mount root, names that are not valid UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Platform.h"
#include "PlatformTestSupport.h"
#include "TempTree.h"

namespace {

using platform::Path;
using testing_tree::TempFolder;

TEST(PathMapping, AsFolderEndsWithExactlyOneSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"/mnt/c/Sistemas", "/mnt/c/Sistemas/"},
      {"/mnt/c/Sistemas/", "/mnt/c/Sistemas/"},
      {"/mnt/c/Sistemas//", "/mnt/c/Sistemas/"},
      {"/", "/"},
  };
  for (const auto& [path, folder] : cases) {
    EXPECT_EQ(platform::AsFolder(path).native(), Path(folder).native()) << path;
  }
}

TEST(PathMapping, DriveRootOfTheProgramsFile) {
  TempFolder mount;
  platform::SetDriveMountRootForTesting(mount.path());
  const std::string root = mount.path().native();
  const std::pair<std::string, std::string> cases[] = {
      {root + "/c/Release/Pravex", root + "/c/"},
      {root + "/d/Pravex", root + "/d/"},
      {root + "/cd/Pravex", "/"},
      {root + "/C/Pravex", "/"},
      {"/home/user/release/Pravex", "/"},
      {root + "x/c/Pravex", "/"},
      {root + "/c/../../elsewhere/Pravex", "/"},
  };
  for (const auto& [file, drive] : cases) {
    EXPECT_EQ(platform::DriveRootOf(file), Path(drive)) << file;
  }
  platform::SetDriveMountRootForTesting(platform_test::kDefaultDriveMountRoot);
}

// Linux names are bytes; Windows names are UTF-16 and cannot hold stray bytes.
TEST(DisplayText, ShowsBytesThatAreNotUtf8AsReplacementCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xE9t\xE9.txt", "\uFFFDt\uFFFD.txt"},
      {"\xC3", "\uFFFD"},
      {"x\x7F", "x\uFFFD"},
  };
  for (const auto& [name, shown] : cases) {
    EXPECT_EQ(platform::DisplayText(platform::PathFromUtf8(name)), shown);
  }
}

}  // namespace
