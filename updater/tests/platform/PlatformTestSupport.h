// What the tests of the platform layer share: helpers of the behaviour tests
// (PlatformTestSupport.cpp), and what each platform sets up its own way,
// defined in linux/TestSupport.cpp and in windows/TestSupport.cpp.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform.h"
#include "TempTree.h"

namespace platform_test {

using platform::Path;

// ---------------------------------------------------------------------------
// Each platform's own

// The drive mount root the program starts with: "/mnt" on Linux; empty on
// Windows, whose drives are the machine's own.
extern const Path kDefaultDriveMountRoot;

// Whether the file system itself ignores letter case (Windows).
extern const bool kNamesIgnoreCase;

// The time separator when the platform has a fixed one (":" on Linux).
extern const std::optional<std::string> kFixedTimeSeparator;

// Makes an existing entry hidden: on Linux its name starting with "." does
// that already; on Windows it gets the hidden attribute.
void MakeHidden(const Path& path);

// The reason a refused read-only destination gives.
std::string AccessDeniedReason();

// On Linux a zone five and a half hours east of UTC for the test's length, so
// that UTC taken for local time, or a field off by the zone's minutes, is far
// from the C library's answer; on Windows the C library is made to follow the
// system's zone, as the system call does.
class ZoneForTheTest {
 public:
  ZoneForTheTest();
  ~ZoneForTheTest();
  ZoneForTheTest(const ZoneForTheTest&) = delete;
  ZoneForTheTest& operator=(const ZoneForTheTest&) = delete;

 private:
  std::optional<std::string> before_;
};

// Where the run claims of a test go, so that they meet only each other: on
// Linux a lock file in `folder`; on Windows a mutex named after the test's
// process (each test is a process of its own).
Path RunClaimPlaceForTheTest(const Path& folder);

// ---------------------------------------------------------------------------
// Shared

const platform::FolderEntry* FindEntry(const std::vector<platform::FolderEntry>& entries,
                                       const std::string& name);

// The rename's meaning, whichever way the platform renames.
void ExpectRenamesNeverReplace();

// An installed new.dll ("old") and the release's ("new contents").
class SafeCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_tree::MakeTree(dir.path(),
                           {{"release/new.dll", "new contents"}, {"target/new.dll", "old"}});
  }
  Path from() const { return dir / "release/new.dll"; }
  Path to() const { return dir / "target/new.dll"; }

  // The destination folder holds exactly `expected`: no temporary file left.
  void ExpectTarget(const testing_tree::Tree& expected) {
    EXPECT_EQ(testing_tree::ReadTree(dir / "target"), expected);
  }

  testing_tree::TempFolder dir;
};

}  // namespace platform_test
