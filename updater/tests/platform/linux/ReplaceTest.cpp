// The safe replacement on Linux: permission bits, links, folders and files
// without permissions, the log written in place, the kernel copies' fallbacks,
// the order of the flushes and the rename, fifos and a full disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "MachineSkip.h"
#include "Platform.h"
#include "PlatformTestSupport.h"
#include "TempTree.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using linux_test::InChildProcess;
using linux_test::MakeFifo;
using linux_test::ModeOf;
using linux_test::ReplacedKernelCall;
using linux_test::SetMode;
using linux_test::WithoutPrivileges;
using platform::Path;
using platform_test::SafeCopy;
using testing_tree::MakeTree;
using testing_tree::ReadFile;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;
using testing_tree::WriteFile;

// All but the owner's write permission, which the installed copy keeps.
TEST_F(SafeCopy, KeepsPermissionBits) {
  SetMode(from(), 0751);
  ASSERT_TRUE(platform::CopyFileReplacing(from(), to()).ok);
  EXPECT_EQ(ModeOf(to()), 0751u);
  SetMode(from(), 0444);
  ASSERT_TRUE(platform::CopyFileReplacing(from(), to()).ok);
  EXPECT_EQ(ModeOf(to()), 0644u);
}

TEST_F(SafeCopy, ReplacesADestinationLinkInsteadOfWritingThroughIt) {
  WriteFile(dir / "elsewhere.dll", "elsewhere");
  fs::remove(to());
  fs::create_symlink(dir / "elsewhere.dll", to());
  ASSERT_TRUE(platform::CopyFileReplacing(from(), to()).ok);
  EXPECT_FALSE(fs::is_symlink(to()));
  EXPECT_EQ(ReadFile(to()), "new contents");
  EXPECT_EQ(ReadFile(dir / "elsewhere.dll"), "elsewhere");
}

TEST_F(SafeCopy, ReadOnlyDestinationFolderFails) {
  SetMode(dir / "target", 0555);
  SetMode(dir.path(), 0755);
  const platform::Outcome outcome =
      WithoutPrivileges([&] { return platform::CopyFileReplacing(from(), to()); });
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.reason, std::strerror(EACCES));
  SetMode(dir / "target", 0755);
  ExpectTarget({{"new.dll", "old"}});
}

// The log file in a folder where no file may be created (the root of C: for
// a standard user on Windows) but whose existing file may be changed.
TEST_F(SafeCopy, LogFileIsWrittenInPlaceWhenNoTemporaryFileCanBeMade) {
  WriteFile(dir / "target/atu.txt", "previous run");
  SetMode(dir / "target/atu.txt", 0666);
  SetMode(dir / "target", 0555);
  SetMode(dir.path(), 0755);
  const platform::Outcome replacedSafely =
      WithoutPrivileges([&] { return platform::WriteFileReplacing(dir / "target/atu.txt", "x"); });
  const platform::Outcome writtenInPlace = WithoutPrivileges([&] {
    return platform::WriteFileReplacingOrInPlace(dir / "target/atu.txt", "{\\rtf1 new}");
  });
  const platform::Outcome missingCreated = WithoutPrivileges(
      [&] { return platform::WriteFileReplacingOrInPlace(dir / "target/other.txt", "x"); });
  SetMode(dir / "target", 0755);
  EXPECT_FALSE(replacedSafely.ok);
  EXPECT_EQ(replacedSafely.reason, std::strerror(EACCES));
  EXPECT_TRUE(writtenInPlace.ok) << writtenInPlace.reason;
  EXPECT_FALSE(missingCreated.ok);
  ExpectTarget({{"new.dll", "old"}, {"atu.txt", "{\\rtf1 new}"}});
}

TEST_F(SafeCopy, UnreadableSourceFails) {
  SetMode(from(), 0200);
  const platform::Outcome outcome =
      WithoutPrivileges([&] { return platform::CopyFileReplacing(from(), to()); });
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.reason, std::strerror(EACCES));
  ExpectTarget({{"new.dll", "old"}});
}

int copyFileRangeCalls = 0;
int sendFileCalls = 0;
bool sendFileRefused = false;

// A kernel or file system without copy_file_range (as before Linux 5.3 across
// file systems), then one where sendfile cannot read the source either: the
// copy falls back to sendfile, then to plain reads and writes, with the same
// result.
TEST_F(SafeCopy, FallbacksWhereTheKernelCannotCopy) {
  // Larger than the read-write fallback's buffer, so that it goes round.
  std::string contents((3 << 20) + 123, '\0');
  for (std::size_t i = 0; i < contents.size(); ++i)
    contents[i] = static_cast<char>(i * 131 + i / 4096);
  WriteFile(from(), contents);
  SetMode(from(), 0640);
  const auto stamp = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) -
                     std::chrono::hours(24 * 400);
  fs::last_write_time(from(), stamp);
  using platform::linux_detail::KernelCalls;
  const ReplacedKernelCall noCopyFileRange(
      &KernelCalls::copyFileRange,
      +[](int, loff_t*, int, loff_t*, std::size_t, unsigned int) -> ssize_t {
        ++copyFileRangeCalls;
        errno = EXDEV;
        return -1;
      });
  const ReplacedKernelCall countedSendFile(
      &KernelCalls::sendFile, +[](int out, int in, off_t* offset, std::size_t count) -> ssize_t {
        ++sendFileCalls;
        if (!sendFileRefused) return ::sendfile(out, in, offset, count);
        errno = EINVAL;
        return -1;
      });
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "reads and writes" : "sendfile");
    copyFileRangeCalls = sendFileCalls = 0;
    sendFileRefused = refused;
    const platform::Outcome outcome = platform::CopyFileReplacing(from(), to());
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(copyFileRangeCalls, 1);
    EXPECT_GE(sendFileCalls, 1);
    const std::string copied = ReadFile(to());
    EXPECT_EQ(copied.size(), contents.size());
    EXPECT_TRUE(copied == contents) << "the copy's bytes differ from the source's";
    EXPECT_EQ(ModeOf(to()), 0640u);
    EXPECT_EQ(fs::last_write_time(to()), stamp);
    EXPECT_EQ(ReadTree(dir / "target").size(), 1u) << "a temporary file was left behind";
  }
}

// What each flush of a replace reached, and what `to` named at that moment.
struct Flush {
  struct stat flushed;
  struct stat named;  // st_ino 0: `to` did not exist
};
Path flushWatchedName;
std::vector<Flush> flushes;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

// A power cut must find `to` old or whole: the new file's data reaches the
// disk before the rename gives it the name, and the folder is flushed after
// the rename, which it holds. The call sequence is all a test can see of that.
TEST_F(SafeCopy, FlushesTheDataBeforeTheRenameAndTheFolderAfterIt) {
  using platform::linux_detail::KernelCalls;
  const ReplacedKernelCall watchedFsync(
      &KernelCalls::fsync, +[](int fd) {
        Flush flush{};
        ::fstat(fd, &flush.flushed);
        if (::lstat(flushWatchedName.c_str(), &flush.named) != 0) flush.named = {};
        flushes.push_back(flush);
        return ::fsync(fd);
      });
  struct Case {
    const char* what;
    Path destination;
    bool log;  // written from memory, not copied
  };
  const Case cases[] = {
      {"a copy over an installed file", to(), false},
      {"a copy of a new file", dir / "target/added.dll", false},
      {"the log", dir / "target/atu.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flushes.clear();
    flushWatchedName = c.destination;
    const platform::Outcome outcome = c.log
                                          ? platform::WriteFileReplacing(c.destination, "{\\rtf1}")
                                          : platform::CopyFileReplacing(from(), c.destination);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    struct stat file {
    }, folder{};
    ASSERT_EQ(::lstat(c.destination.c_str(), &file), 0);
    ASSERT_EQ(::stat((dir / "target").c_str(), &folder), 0);
    std::vector<std::string> seen;
    for (const Flush& flush : flushes) {
      const char* flushed = SameFile(flush.flushed, file)     ? "the new file"
                            : SameFile(flush.flushed, folder) ? "its folder"
                                                              : "another file";
      const char* when = SameFile(flush.named, file) ? " after the rename" : " before the rename";
      seen.push_back(std::string(flushed) + when);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"the new file before the rename",
                                              "its folder after the rename"}));
  }
}

TEST_F(SafeCopy, DoesNotBlockOnAFifo) {
  MakeFifo(dir / "release/fifo");
  EXPECT_FALSE(platform::CopyFileReplacing(dir / "release/fifo", to()).ok);
  ExpectTarget({{"new.dll", "old"}});
}

// A full disk, made with a 64 KiB tmpfs in a private mount namespace; skipped
// where this process may not mount (a failure under CI=true).
TEST_F(SafeCopy, FullDiskLeavesTheDestinationAsItWas) {
  WriteFile(from(), std::string(1 << 20, 'x'));
  const Path small = dir / "small";
  fs::create_directory(small);
  constexpr int kUnshare = 77, kPrivate = 78, kTmpfs = 79;  // what the child was refused
  const int status = InChildProcess([&] {
    if (::unshare(CLONE_NEWNS) != 0) return kUnshare;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kPrivate;
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) return kTmpfs;
    WriteFile(small / "new.dll", "old");
    const platform::Outcome outcome = platform::CopyFileReplacing(from(), small / "new.dll");
    const bool unchanged = ReadTree(small) == Tree{{"new.dll", "old"}};
    return (!outcome.ok && outcome.reason == std::strerror(ENOSPC) && unchanged) ? 0 : 1;
  });
  if (status == kUnshare) SKIP_OR_FAIL_IN_CI("unshare -m refused");
  if (status == kPrivate)
    SKIP_OR_FAIL_IN_CI("mount --make-rprivate / refused in a new mount namespace");
  if (status == kTmpfs)
    SKIP_OR_FAIL_IN_CI("mount of a 64 KiB tmpfs refused in a new mount namespace");
  EXPECT_EQ(status, 0);
}

}  // namespace
