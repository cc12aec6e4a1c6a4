// The run claim's lock file on Linux: what another user, a killed run or a
// planted entry in the shared lock folder leave of the claim.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "Platform.h"
#include "TempTree.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using platform::Path;
using testing_tree::ReadFile;
using testing_tree::TempFolder;
using testing_tree::WriteFile;

// A folder as the machine's lock folder is: every user writes to it, the
// sticky bit keeps each user's files their own.
class SharedLockFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(lockFolder());
    linux_test::SetMode(dir.path(), 0755);
    linux_test::SetMode(lockFolder(), 01777);
    platform::SetRunClaimPlaceForTesting(lock());
  }
  void TearDown() override { platform::SetRunClaimPlaceForTesting({}); }
  Path lockFolder() const { return dir / "lock"; }
  Path lock() const { return lockFolder() / "run.lock"; }

  TempFolder dir;
};

TEST_F(SharedLockFolder, AnotherUsersClaimFindsTheRunTaken) {
  const mode_t before = ::umask(077);
  const platform::RunClaim claim;
  ::umask(before);
  ASSERT_TRUE(claim.Held());
  EXPECT_EQ(linux_test::ModeOf(lock()), 0644u);
  const platform::Outcome other = linux_test::WithoutPrivileges([] {
    const platform::RunClaim second;
    return platform::Outcome{second.OtherRunOn(), ""};
  });
  EXPECT_TRUE(other.ok);
}

TEST_F(SharedLockFolder, AKilledRunLeavesNoClaim) {
  const int status = linux_test::InChildProcess([] {
    const platform::RunClaim claim;
    if (claim.Held()) ::raise(SIGKILL);
    return 1;
  });
  ASSERT_EQ(status, -1) << "the child did not hold the claim";
  const platform::RunClaim after;
  EXPECT_TRUE(after.Held());
}

// What may lie under the lock's name beforehand: a leftover of an earlier run
// is claimed as it is, never truncated; anything that is not a plain file
// (a link planted towards another file, a fifo that would block an open) is
// neither followed nor claimed, and the run goes on unclaimed.
TEST_F(SharedLockFolder, WhatLiesUnderTheNameBeforehand) {
  struct Case {
    const char* name;
    void (*plant)(const Path& lock, const Path& elsewhere);
    bool held;
  };
  const Case cases[] = {
      {"an earlier run's file", [](const Path& lock, const Path&) { WriteFile(lock, "left"); },
       true},
      {"a link to another file",
       [](const Path& lock, const Path& elsewhere) { fs::create_symlink(elsewhere, lock); }, false},
      {"a link to nothing",
       [](const Path& lock, const Path& elsewhere) {
         fs::create_symlink(elsewhere.parent_path() / "none", lock);
       },
       false},
      {"a fifo", [](const Path& lock, const Path&) { linux_test::MakeFifo(lock); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(lock());
    const Path elsewhere = dir / "elsewhere.txt";
    WriteFile(elsewhere, "keep");
    linux_test::SetMode(elsewhere, 0600);
    c.plant(lock(), elsewhere);
    {
      const platform::RunClaim claim;
      EXPECT_EQ(claim.Held(), c.held);
      EXPECT_FALSE(claim.OtherRunOn());
    }
    EXPECT_EQ(ReadFile(elsewhere), "keep");
    EXPECT_EQ(linux_test::ModeOf(elsewhere), 0600u);
    if (c.held) {
      EXPECT_EQ(ReadFile(lock()), "left");
    }
    EXPECT_FALSE(fs::exists(dir / "none"));
  }
}

TEST_F(SharedLockFolder, NoLockFolderClaimsNothing) {
  platform::SetRunClaimPlaceForTesting(dir / "missing" / "run.lock");
  const platform::RunClaim claim;
  EXPECT_FALSE(claim.Held());
  EXPECT_FALSE(claim.OtherRunOn());
}

}  // namespace
