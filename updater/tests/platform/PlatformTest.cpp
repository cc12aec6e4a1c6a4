// Behaviour of the platform layer. The same tests run on Linux and, built
// with MinGW, under Wine on Windows; what only one platform can set up (a
// fifo, a symbolic link, permission bits, a small file system) lives in the
// helpers of the POSIX block and the tests that need it skip elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MachineSkip.h"
#include "Platform.h"
#include "TempTree.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "KernelCalls.h"
#else
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using platform::Path;
using testing_tree::MakeTree;
using testing_tree::ReadFile;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;
using testing_tree::WriteFile;

#ifndef _WIN32
constexpr bool kPosix = true;
const Path kDefaultMountRoot = "/mnt";

void MakeFifo(const Path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }

void MakeSocket(const Path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.native().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

void SetMode(const Path& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0); }

mode_t ModeOf(const Path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Runs `body` in a child process and returns its exit status, or -1 when the
// child did not exit normally. The child may change its credentials or mount
// namespace without touching the test process.
int InChildProcess(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs `body` as a user that file permissions apply to, and returns its
// outcome: root ignores permissions, so as root the body runs as "nobody" in
// a child process, which hands the outcome back through a pipe. A child that
// cannot drop its privileges, or that dies, fails the test: neither is the
// refusal the callers expect.
platform::Outcome WithoutPrivileges(const std::function<platform::Outcome()>& body) {
  if (::geteuid() != 0) return body();
  int channel[2];
  if (::pipe(channel) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {false, "no pipe to the child"};
  }
  constexpr int kNotDropped = 3;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(kNotDropped);
    const platform::Outcome outcome = body();
    const std::string message = (outcome.ok ? "1" : "0") + outcome.reason;
    const bool sent = ::write(channel[1], message.data(), message.size()) ==
                      static_cast<ssize_t>(message.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  std::string message;
  char buffer[256];
  for (;;) {
    const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
    if (got > 0) {
      message.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(channel[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "the child process could not be started or waited for";
    return {false, "no child"};
  }
  if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the child crashed (signal " << WTERMSIG(status) << ")";
    return {false, "the child crashed"};
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNotDropped) {
    ADD_FAILURE() << "the child could not drop its privileges";
    return {false, "the child kept its privileges"};
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty()) {
    ADD_FAILURE() << "the child did not report an outcome";
    return {false, "no outcome from the child"};
  }
  return {message[0] == '1', message.substr(1)};
}

// Replaces one of the kernel calls of LinuxKernelCalls.h for the life of the
// object: to reach a fallback on any machine, or to watch a call.
template <typename Call>
class ReplacedKernelCall {
 public:
  ReplacedKernelCall(Call platform::linux_detail::KernelCalls::*member, Call replacement)
      : slot_(platform::linux_detail::KernelCallsInUse().*member), saved_(slot_) {
    slot_ = replacement;
  }
  ~ReplacedKernelCall() { slot_ = saved_; }
  ReplacedKernelCall(const ReplacedKernelCall&) = delete;
  ReplacedKernelCall& operator=(const ReplacedKernelCall&) = delete;

 private:
  Call& slot_;
  Call saved_;
};
#else
constexpr bool kPosix = false;
const Path kDefaultMountRoot;  // the machine's own drives
#endif

const platform::FolderEntry* FindEntry(const std::vector<platform::FolderEntry>& entries,
                                       const std::string& name) {
  for (const auto& entry : entries) {
    if (platform::DisplayText(entry.name) == name) return &entry;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Paths

TEST(PathMapping, MapsDrivePathsBelowTheMountRoot) {
  TempFolder mount;
  platform::SetDriveMountRootForTesting(mount.path());
  struct Case {
    const char* windows;
    const char* mappedBelowRoot;
  };
  const Case cases[] = {
      {"C:\\Norvale\\GTarvo\\", "c/Norvale/GTarvo/"},
      {"c:\\atu.txt", "c/atu.txt"},
      {"D:\\", "d/"},
      {"C:\\Norvale\\Frente de caixa\\", "c/Norvale/Frente de caixa/"},
  };
  for (const Case& c : cases) {
    const Path expected = Path(mount.path().string() + "/" + c.mappedBelowRoot);
    EXPECT_EQ(platform::FromWindowsPath(c.windows), expected) << c.windows;
  }
  platform::SetDriveMountRootForTesting(kDefaultMountRoot);
  if (!kPosix) {
    EXPECT_EQ(platform::FromWindowsPath("C:\\Norvale\\").native(), Path("C:\\Norvale\\").native());
  }
}

TEST(PathMapping, MapsWindows1252TextToTheNativeName) {
  // "C:\Ação\" in Windows-1252.
  const Path mapped = platform::FromWindowsPath("C:\\A\xE7\xE3o\\");
  EXPECT_EQ(platform::DisplayText(mapped.parent_path().filename()), "Ação");
}

TEST(PathMapping, AsFolderEndsWithExactlyOneSeparator) {
#ifndef _WIN32
  const std::pair<const char*, const char*> cases[] = {
      {"/mnt/c/Sistemas", "/mnt/c/Sistemas/"},
      {"/mnt/c/Sistemas/", "/mnt/c/Sistemas/"},
      {"/mnt/c/Sistemas//", "/mnt/c/Sistemas/"},
      {"/", "/"},
  };
#else
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Sistemas", "C:\\Sistemas\\"},
      {"C:\\Sistemas\\", "C:\\Sistemas\\"},
      {"C:\\", "C:\\"},
  };
#endif
  for (const auto& [path, folder] : cases) {
    EXPECT_EQ(platform::AsFolder(path).native(), Path(folder).native()) << path;
  }
}

TEST(PathMapping, DriveRootOfTheProgramsFile) {
#ifndef _WIN32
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
#else
  TempFolder mount;
  const std::string root = mount.path().string();
  const std::pair<std::string, std::string> cases[] = {
      {"D:\\Release\\Pravex.exe", "D:\\"},
      {"\\\\server\\share\\release\\Pravex.exe", "\\\\server\\share\\"},
      {root + "\\d\\Release\\Pravex.exe", root + "\\d\\"},
  };
  platform::SetDriveMountRootForTesting(mount.path());
#endif
  for (const auto& [file, drive] : cases) {
    EXPECT_EQ(platform::DriveRootOf(file), Path(drive)) << file;
  }
  platform::SetDriveMountRootForTesting(kDefaultMountRoot);
}

TEST(PathMapping, OwnExecutableIsThisTestProgram) {
  const Path own = platform::OwnExecutablePath();
  EXPECT_TRUE(own.is_absolute());
  EXPECT_TRUE(platform::IsFile(own));
  EXPECT_EQ(own.stem(), Path("updater_platform_tests"));
}

// Windows compares names as its file system does; Linux byte for byte.
TEST(PathMapping, OwnFileNameIsComparedAsTheFileSystemComparesNames) {
  struct Case {
    const char* listed;
    const char* own;
    bool onWindows, onLinux;
  };
  const Case cases[] = {
      {"Pravex.exe", "Pravex.exe", true, true},
      {"Pravex.exe", "pravex.EXE", true, false},
      {"PRAVEX.EXE", "pravex.exe", true, false},
      {"\xC3\x81gua.exe", "\xC3\xA1GUA.EXE", true, false},  // "Água.exe", "áGUA.EXE"
      {"Pravex.exe", "Pravex.ex", false, false},
      {"Pravex.exe", "Pravex.exe ", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsOwnFileName(platform::PathFromUtf8(c.listed), platform::PathFromUtf8(c.own)),
              kPosix ? c.onLinux : c.onWindows)
        << c.listed << " / " << c.own;
  }
}

TEST(DisplayText, ShowsNamesAsValidUtf8OnOneLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"Ação.txt", "Ação.txt"},
      {"a\nb\rc\td", "a\uFFFDb\uFFFDc\uFFFDd"},
      {"a\u2028b\u2029c\uFDD0d\uFDD1e", "a\uFFFDb\uFFFDc\uFFFDd\uFFFDe"},
#ifndef _WIN32
      // Windows names are UTF-16 and cannot hold stray bytes.
      {"\xE9t\xE9.txt", "\uFFFDt\uFFFD.txt"},
      {"\xC3", "\uFFFD"},
      {"x\x7F", "x\uFFFD"},
#endif
  };
  for (const auto& [name, shown] : cases) {
    EXPECT_EQ(platform::DisplayText(platform::PathFromUtf8(name)), shown);
  }
}

// ---------------------------------------------------------------------------
// Case-blind resolution

TEST(ResolveCaseBlind, FindsTheEntryThatDiffersOnlyInLetterCase) {
  TempFolder dir;
  MakeTree(dir.path(), {{"ALPHA.DLL", "a"}, {"AÇÃO.TXT", "b"}, {"NFe/XML/", ""}});
  const std::pair<const char*, const char*> cases[] = {
      {"alpha.dll", "ALPHA.DLL"},
      {"ALPHA.DLL", "ALPHA.DLL"},
      {"ação.txt", "AÇÃO.TXT"},
      {"nfe", "NFe"},
      {"nfe/xml", "NFe/XML"},
      {"missing.dll", "missing.dll"},
  };
  for (const auto& [asked, onDisk] : cases) {
    const Path resolved = platform::ResolveCaseBlind(dir.path(), platform::PathFromUtf8(asked));
    // Windows resolves by itself: the path names the same entry either way.
    const Path expected = dir / platform::PathFromUtf8(kPosix ? onDisk : asked);
    EXPECT_EQ(resolved.lexically_normal(), expected.lexically_normal()) << asked;
  }
}

TEST(ResolveCaseBlind, CopyReplacesTheExistingEntryInsteadOfAddingOne) {
  TempFolder dir;
  MakeTree(dir.path(), {{"release/alpha.dll", "new"}, {"target/ALPHA.DLL", "old"}});
  const Path to = platform::ResolveCaseBlind(dir / "target", "alpha.dll");
  ASSERT_TRUE(platform::CopyFileReplacing(dir / "release/alpha.dll", to).ok);
  const Tree after = ReadTree(dir / "target");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after.begin()->second, "new");
  if (kPosix) {
    EXPECT_EQ(after.begin()->first, "ALPHA.DLL");
  }
}

#ifndef _WIN32
TEST(ResolveCaseBlind, ExactMatchWinsThenTheLowestBytes) {
  TempFolder dir;
  MakeTree(dir.path(), {{"alpha.DLL", ""}, {"ALPHA.dll", ""}, {"Alpha.Dll", ""}});
  EXPECT_EQ(platform::ResolveCaseBlind(dir.path(), "alpha.DLL"), dir / "alpha.DLL");
  EXPECT_EQ(platform::ResolveCaseBlind(dir.path(), "ALPHA.DLL"), dir / "ALPHA.dll");
}

TEST(ResolveCaseBlind, NamesThatAreNotUtf8MatchOnlyThemselves) {
  TempFolder dir;
  WriteFile(dir / "caf\xC9.txt", "");  // Latin-1 É: not UTF-8
  EXPECT_EQ(platform::ResolveCaseBlind(dir.path(), "CAF\xC9.TXT"), dir / "caf\xC9.txt");
  EXPECT_EQ(platform::ResolveCaseBlind(dir.path(), "caf\xE9.txt"), dir / "caf\xE9.txt");
}
#endif

// ---------------------------------------------------------------------------
// Existence and the listing

TEST(Listing, ReportsFoldersAndHiddenEntries) {
  TempFolder dir;
  MakeTree(dir.path(), {{"plain.txt", "x"}, {"sub/", ""}});
#ifndef _WIN32
  WriteFile(dir / ".hidden", "x");
#else
  WriteFile(dir / ".hidden", "x");
  ::SetFileAttributesW((dir / ".hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
#endif
  const platform::FolderListing listing = platform::ListFolder(dir.path());
  EXPECT_TRUE(listing.outcome.ok) << listing.outcome.reason;
  const auto& entries = listing.entries;
  ASSERT_EQ(entries.size(), 3u);
  const auto* plain = FindEntry(entries, "plain.txt");
  const auto* sub = FindEntry(entries, "sub");
  const auto* hidden = FindEntry(entries, ".hidden");
  ASSERT_TRUE(plain && sub && hidden);
  EXPECT_FALSE(plain->hidden || plain->system || plain->directory);
  EXPECT_TRUE(sub->directory);
  EXPECT_FALSE(sub->hidden || sub->system);
  EXPECT_TRUE(hidden->hidden);
  EXPECT_FALSE(hidden->directory);
}

// An empty folder is no failure; one that the system cannot list is, with
// its reason, so that a release that cannot be read is not taken for an
// empty one.
TEST(Listing, TellsAFolderThatCannotBeListedFromAnEmptyOne) {
  TempFolder dir;
  MakeTree(dir.path(), {{"empty/", ""}, {"unreadable/a.dll", "x"}});
  const platform::FolderListing empty = platform::ListFolder(dir / "empty");
  EXPECT_TRUE(empty.outcome.ok) << empty.outcome.reason;
  EXPECT_TRUE(empty.entries.empty());

  const platform::FolderListing missing = platform::ListFolder(dir / "missing");
  EXPECT_FALSE(missing.outcome.ok);
  EXPECT_FALSE(missing.outcome.reason.empty());
  EXPECT_TRUE(missing.entries.empty());
#ifndef _WIN32
  EXPECT_EQ(missing.outcome.reason, std::strerror(ENOENT));
  // Passable but not readable: its files can be opened, not listed.
  SetMode(dir / "unreadable", 0311);
  const platform::Outcome unreadable = WithoutPrivileges([&] {
    if (!platform::ListFolder(dir.path()).outcome.ok) return platform::Outcome{true, "no access"};
    const platform::FolderListing listing = platform::ListFolder(dir / "unreadable");
    return listing.entries.empty() ? listing.outcome : platform::Outcome{true, "entries listed"};
  });
  SetMode(dir / "unreadable", 0755);
  EXPECT_FALSE(unreadable.ok) << unreadable.reason;
  EXPECT_EQ(unreadable.reason, std::strerror(EACCES));
#endif
}

TEST(Existence, FilesAndFolders) {
  TempFolder dir;
  MakeTree(dir.path(), {{"file.txt", ""}, {"folder/", ""}});
  EXPECT_TRUE(platform::IsFile(dir / "file.txt"));
  EXPECT_FALSE(platform::IsFolder(dir / "file.txt"));
  EXPECT_TRUE(platform::IsFolder(dir / "folder"));
  EXPECT_FALSE(platform::IsFile(dir / "folder"));
  EXPECT_FALSE(platform::IsFile(dir / "missing"));
  EXPECT_FALSE(platform::IsFolder(dir / "missing"));
}

#ifndef _WIN32
TEST(Listing, SpecialEntriesAreSystemAndLinksCountAsTheirTargets) {
  TempFolder dir;
  MakeTree(dir.path(), {{"file.txt", "x"}, {"folder/", ""}});
  MakeFifo(dir / "fifo");
  MakeSocket(dir / "socket");
  fs::create_symlink("file.txt", dir / "link-to-file");
  fs::create_symlink("folder", dir / "link-to-folder");
  fs::create_symlink("nowhere", dir / "broken-link");

  const auto entries = platform::ListFolder(dir.path()).entries;
  struct Expected {
    const char* name;
    bool system;
    bool directory;
  };
  const Expected cases[] = {
      {"file.txt", false, false},     {"folder", false, true},
      {"fifo", true, false},          {"socket", true, false},
      {"link-to-file", false, false}, {"link-to-folder", false, true},
      {"broken-link", true, false},
  };
  EXPECT_EQ(entries.size(), std::size(cases));
  for (const Expected& c : cases) {
    const auto* entry = FindEntry(entries, c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->system, c.system) << c.name;
    EXPECT_EQ(entry->directory, c.directory) << c.name;
    EXPECT_FALSE(entry->hidden) << c.name;
  }
  EXPECT_TRUE(platform::IsFile(dir / "link-to-file"));
  EXPECT_TRUE(platform::IsFolder(dir / "link-to-folder"));
  EXPECT_FALSE(platform::IsFile(dir / "broken-link"));
}
#endif

// ---------------------------------------------------------------------------
// The safe copy

class SafeCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTree(dir.path(), {{"release/new.dll", "new contents"}, {"target/new.dll", "old"}});
  }
  Path from() const { return dir / "release/new.dll"; }
  Path to() const { return dir / "target/new.dll"; }

  // The destination folder holds exactly `expected`: no temporary file left.
  void ExpectTarget(const Tree& expected) { EXPECT_EQ(ReadTree(dir / "target"), expected); }

  TempFolder dir;
};

TEST_F(SafeCopy, KeepsContentsAndModificationTime) {
  // Whole seconds: MinGW's std::filesystem sets file times to the second.
  const auto stamp = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) -
                     std::chrono::hours(24 * 400);
  fs::last_write_time(from(), stamp);
  for (const Path& to : {this->to(), dir / "target/added.dll"}) {
    const platform::Outcome outcome = platform::CopyFileReplacing(from(), to);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_TRUE(outcome.reason.empty());
    EXPECT_EQ(fs::last_write_time(to), stamp);
  }
  ExpectTarget({{"new.dll", "new contents"}, {"added.dll", "new contents"}});
}

TEST_F(SafeCopy, WritesTextReplacingTheSameWay) {
  ASSERT_TRUE(platform::WriteFileReplacing(to(), "{\\rtf1}").ok);
  ASSERT_TRUE(platform::WriteFileReplacing(dir / "target/atu.txt", "").ok);
  ExpectTarget({{"new.dll", "{\\rtf1}"}, {"atu.txt", ""}});
}

TEST_F(SafeCopy, FailureLeavesTheDestinationAsItWas) {
  MakeTree(dir.path(), {{"target/folder.dll/", ""}});
  const std::pair<Path, Path> cases[] = {
      {dir / "release/missing.dll", to()},      // source gone
      {dir / "release", to()},                  // source is a folder
      {from(), dir / "target/folder.dll"},      // destination is a folder
      {from(), dir / "target/missing/x.dll"},   // destination folder missing
  };
  for (const auto& [source, destination] : cases) {
    const platform::Outcome outcome = platform::CopyFileReplacing(source, destination);
    EXPECT_FALSE(outcome.ok) << source << " -> " << destination;
    EXPECT_FALSE(outcome.reason.empty());
  }
  ExpectTarget({{"new.dll", "old"}, {"folder.dll/", ""}});
}

// A killed run leaves ".<name>.pravex-XXXXXX" behind; the next replacement of
// that name removes exactly those, whatever else looks like them.
TEST_F(SafeCopy, RemovesOnlyItsOwnLeftoversForTheName) {
  const Tree others{{".new.dll.pravex-abc12", "short"},       {".new.dll.pravex-abc1234", "long"},
                    {".new.dll.pravex-abc12_", "not a letter"}, {".other.dll.pravex-abc123", "other name"},
                    {"new.dll.pravex-abc123", "not hidden"},    {".new.dll.pravex-dir123/", ""},
                    {".new.dll.tmp-abc123", "other marker"}};
  MakeTree(dir.path(), {{"target/.new.dll.pravex-abc123", "left by a kill"},
                        {"target/.new.dll.pravex-Z9y8X7", "left by another"}});
  for (const auto& [name, content] : others) MakeTree(dir / "target", {{name, content}});
  ASSERT_TRUE(platform::CopyFileReplacing(from(), to()).ok);
  Tree expected = others;
  expected["new.dll"] = "new contents";
  ExpectTarget(expected);
  // The log file's replacement cleans up the same way.
  MakeTree(dir.path(), {{"target/.atu.txt.pravex-000000", "left by a kill"}});
  ASSERT_TRUE(platform::WriteFileReplacing(dir / "target/atu.txt", "log").ok);
  expected["atu.txt"] = "log";
  ExpectTarget(expected);
}

// As on Windows, a read-only installed file is neither replaced nor deleted;
// on Linux a file without its owner's write permission counts as read-only,
// for root too.
TEST_F(SafeCopy, ReadOnlyDestinationIsNeitherReplacedNorDeleted) {
  fs::permissions(to(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const platform::Outcome copied = platform::CopyFileReplacing(from(), to());
  const platform::Outcome written = platform::WriteFileReplacing(to(), "log");
  const bool removed = platform::RemoveFile(to());
  fs::permissions(to(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(copied.ok);
  EXPECT_FALSE(written.ok);
  EXPECT_FALSE(removed);
#ifndef _WIN32
  EXPECT_EQ(copied.reason, std::strerror(EACCES));
#else
  EXPECT_FALSE(copied.reason.empty());
#endif
  ExpectTarget({{"new.dll", "old"}});
}

#ifndef _WIN32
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
  const platform::Outcome replacedSafely = WithoutPrivileges(
      [&] { return platform::WriteFileReplacing(dir / "target/atu.txt", "x"); });
  const platform::Outcome writtenInPlace = WithoutPrivileges(
      [&] { return platform::WriteFileReplacingOrInPlace(dir / "target/atu.txt", "{\\rtf1 new}"); });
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
  for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>(i * 131 + i / 4096);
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
  const ReplacedKernelCall watchedFsync(&KernelCalls::fsync, +[](int fd) {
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
    const platform::Outcome outcome = c.log ? platform::WriteFileReplacing(c.destination, "{\\rtf1}")
                                            : platform::CopyFileReplacing(from(), c.destination);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    struct stat file {}, folder {};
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
  if (status == kPrivate) SKIP_OR_FAIL_IN_CI("mount --make-rprivate / refused in a new mount namespace");
  if (status == kTmpfs) SKIP_OR_FAIL_IN_CI("mount of a 64 KiB tmpfs refused in a new mount namespace");
  EXPECT_EQ(status, 0);
}
#endif

// ---------------------------------------------------------------------------
// Rename, folder creation, deletion

// The rename's meaning, whichever way the platform renames.
void ExpectRenamesNeverReplace() {
  struct Case {
    const char* what;
    Tree before;
    const char* from;
    const char* to;
    bool renamed;
    Tree after;
  };
  const Case cases[] = {
      {"free name", {{"ORDERPAD.INI", "o"}}, "ORDERPAD.INI", "PRESALE.INI", true,
       {{"PRESALE.INI", "o"}}},
      {"name taken", {{"ORDERPAD.INI", "o"}, {"PRESALE.INI", "p"}}, "ORDERPAD.INI", "PRESALE.INI",
       false, {{"ORDERPAD.INI", "o"}, {"PRESALE.INI", "p"}}},
      {"name taken in other case", {{"ORDERPAD.INI", "o"}, {"presale.ini", "p"}}, "ORDERPAD.INI",
       "PRESALE.INI", false, {{"ORDERPAD.INI", "o"}, {"presale.ini", "p"}}},
      {"folder takes the name", {{"a.txt", "a"}, {"B.TXT/", ""}}, "a.txt", "b.txt", false,
       {{"a.txt", "a"}, {"B.TXT/", ""}}},
      {"source missing", {{"other", "x"}}, "ORDERPAD.INI", "PRESALE.INI", false, {{"other", "x"}}},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    MakeTree(dir.path(), c.before);
    EXPECT_EQ(platform::RenameNoReplace(dir / c.from, dir / c.to), c.renamed) << c.what;
    EXPECT_EQ(ReadTree(dir.path()), c.after) << c.what;
  }
}

TEST(RenameNoReplace, NeverReplacesAndJudgesExistenceCaseBlind) { ExpectRenamesNeverReplace(); }

#ifndef _WIN32
TEST(RenameNoReplace, ALetterCaseChangeOfTheSameFileIsNoClash) {
  TempFolder dir;
  WriteFile(dir / "abc.txt", "x");
  EXPECT_TRUE(platform::RenameNoReplace(dir / "abc.txt", dir / "ABC.txt"));
  EXPECT_EQ(ReadTree(dir.path()), (Tree{{"ABC.txt", "x"}}));
  EXPECT_FALSE(platform::RenameNoReplace(dir / "ABC.txt", dir / "ABC.txt"));
}

int renameAt2Calls = 0;

// A file system without RENAME_NOREPLACE: the rename goes through a hard link,
// or for a folder, which takes none, through a plain rename of a free name.
TEST(RenameNoReplace, FallbackWhereTheFileSystemCannotRenameWithoutReplacing) {
  renameAt2Calls = 0;
  const ReplacedKernelCall noRenameAt2(&platform::linux_detail::KernelCalls::renameAt2,
                                       +[](int, const char*, int, const char*, unsigned int) {
                                         ++renameAt2Calls;
                                         errno = EINVAL;
                                         return -1;
                                       });
  ExpectRenamesNeverReplace();
  TempFolder dir;
  MakeTree(dir.path(), {{"abc.txt", "x"}, {"NFe/nota.xml", "n"}});
  EXPECT_TRUE(platform::RenameNoReplace(dir / "abc.txt", dir / "ABC.txt"));
  EXPECT_TRUE(platform::RenameNoReplace(dir / "NFe", dir / "NFe-old"));
  EXPECT_EQ(ReadTree(dir.path()), (Tree{{"ABC.txt", "x"}, {"NFe-old/", ""}, {"NFe-old/nota.xml", "n"}}));
  EXPECT_GE(renameAt2Calls, 3) << "the fallback was not reached";
}
#endif

TEST(CreateSingleFolder, CreatesOneLevelOnly) {
  TempFolder dir;
  EXPECT_TRUE(platform::CreateSingleFolder(dir / "NFe"));
  EXPECT_FALSE(platform::CreateSingleFolder(dir / "NFe"));
  EXPECT_FALSE(platform::CreateSingleFolder(dir / "missing/child"));
  EXPECT_EQ(ReadTree(dir.path()), (Tree{{"NFe/", ""}}));
}

TEST(RemoveFile, DeletesFilesButNotFolders) {
  TempFolder dir;
  MakeTree(dir.path(), {{"file.txt", ""}, {"folder/", ""}});
  EXPECT_TRUE(platform::RemoveFile(dir / "file.txt"));
  EXPECT_FALSE(platform::RemoveFile(dir / "file.txt"));
  EXPECT_FALSE(platform::RemoveFile(dir / "folder"));
  EXPECT_EQ(ReadTree(dir.path()), (Tree{{"folder/", ""}}));
}

// ---------------------------------------------------------------------------
// The folder copy

// On every update after the first the installation has a dlls folder: the
// copy must merge into it, not land inside it.
TEST(ShellCopyFolder, MergesIntoTheInstalledFolderAndCreatesAMissingOne) {
  struct Case {
    const char* what;
    Tree before;
    Tree after;  // of target/dlls
  };
  const Case cases[] = {
      {"installed dlls with an old and an extra file",
       {{"release/dlls/old.dll", "new"}, {"release/dlls/new.dll", "added"},
        {"release/dlls/sub/x.dll", "x"}, {"target/dlls/old.dll", "old"},
        {"target/dlls/extra.dll", "extra"}},
       {{"extra.dll", "extra"}, {"new.dll", "added"}, {"old.dll", "new"}, {"sub/", ""},
        {"sub/x.dll", "x"}}},
      {"no installed dlls",
       {{"release/dlls/a.dll", "a"}, {"release/dlls/sub/x.dll", "x"}, {"target/", ""}},
       {{"a.dll", "a"}, {"sub/", ""}, {"sub/x.dll", "x"}}},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    MakeTree(dir.path(), c.before);
    for (const char* run : {"first update", "second update"}) {
      EXPECT_TRUE(platform::ShellCopyFolder(dir / "release/dlls", dir / "target/dlls", nullptr).empty())
          << c.what << ", " << run;
      EXPECT_EQ(ReadTree(dir / "target/dlls"), c.after) << c.what << ", " << run;
    }
  }
}

// A release without dlls copies nothing; an empty one is copied as the empty
// folder it is (on Windows without asking the shell to copy a wildcard that
// matches nothing).
TEST(ShellCopyFolder, AReleaseWithoutDllsWithAnEmptyOneOrWithOneFile) {
  struct Case {
    const char* what;
    Tree before;
    Tree after;  // of target
  };
  const Case cases[] = {
      {"no release dlls", {{"release/", ""}, {"target/dlls/a.dll", "a"}}, {{"dlls/", ""}, {"dlls/a.dll", "a"}}},
      {"no dlls at all", {{"release/", ""}, {"target/", ""}}, {}},
      {"empty release dlls", {{"release/dlls/", ""}, {"target/dlls/a.dll", "a"}},
       {{"dlls/", ""}, {"dlls/a.dll", "a"}}},
      {"empty release dlls, none installed", {{"release/dlls/", ""}, {"target/", ""}}, {{"dlls/", ""}}},
      {"one release file, none installed", {{"release/dlls/a.dll", "a"}, {"target/", ""}},
       {{"dlls/", ""}, {"dlls/a.dll", "a"}}},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    MakeTree(dir.path(), c.before);
    EXPECT_TRUE(platform::ShellCopyFolder(dir / "release/dlls", dir / "target/dlls", nullptr).empty())
        << c.what;
    EXPECT_EQ(ReadTree(dir / "target"), c.after) << c.what;
  }
}

#ifndef _WIN32
TEST(ShellCopyFolder, LeavesOutSpecialFilesAndLinkLoops) {
  TempFolder dir;
  MakeTree(dir.path(), {{"dlls/a.dll", "a"}, {"dlls/sub/b.dll", "b"}});
  MakeFifo(dir / "dlls/fifo");
  fs::create_symlink("..", dir / "dlls/sub/loop");
  fs::create_symlink("a.dll", dir / "dlls/link.dll");
  const auto failures = platform::ShellCopyFolder(dir / "dlls", dir / "copy", nullptr);
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(ReadTree(dir / "copy"),
            (Tree{{"a.dll", "a"}, {"link.dll", "a"}, {"sub/", ""}, {"sub/b.dll", "b"}}));
}

// The shell's "yes to all" answers its question about a read-only file too.
TEST(ShellCopyFolder, ReplacesReadOnlyFilesAsTheShellDoes) {
  TempFolder dir;
  MakeTree(dir.path(), {{"dlls/a.dll", "new"}, {"copy/a.dll", "old"}});
  SetMode(dir / "copy/a.dll", 0444);
  EXPECT_TRUE(platform::ShellCopyFolder(dir / "dlls", dir / "copy", nullptr).empty());
  EXPECT_EQ(ReadTree(dir / "copy"), (Tree{{"a.dll", "new"}}));
}

TEST(ShellCopyFolder, ReportsWhatCannotBeCopied) {
  TempFolder dir;
  MakeTree(dir.path(), {{"dlls/a.dll", "a"}, {"dlls/sub/b.dll", "b"}, {"copy/sub", "a file"}});
  const auto failures = platform::ShellCopyFolder(dir / "dlls", dir / "copy", nullptr);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].relativePath, Path("sub"));
  EXPECT_FALSE(failures[0].reason.empty());
  EXPECT_EQ(ReadTree(dir / "copy"), (Tree{{"a.dll", "a"}, {"sub", "a file"}}));
}
#endif

// ---------------------------------------------------------------------------
// The profile file

TEST(ReadProfileString, HasTheMeaningOfGetPrivateProfileString) {
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"plain", "[PROGRAMA]\r\nNome=G\r\n", "G"},
      {"names in other case", "[programa]\nNOME=F\n", "F"},
      {"blanks trimmed", "  [ PROGRAMA ]  \n\t Nome  =  G \t\n", "G"},
      {"double quotes", "[PROGRAMA]\nNome=\"G\"\n", "G"},
      {"single quotes", "[PROGRAMA]\nNome='F'\n", "F"},
      {"one pair only", "[PROGRAMA]\nNome=\"\"G\"\"\n", "\"G\""},
      {"unbalanced quote", "[PROGRAMA]\nNome=\"G\n", "\"G"},
      {"blanks inside quotes", "[PROGRAMA]\nNome=\" G \"\n", " G "},
      {"first key wins", "[PROGRAMA]\nNome=G\nNome=F\n", "G"},
      {"comment line", "[PROGRAMA]\n;Nome=F\nNome=G\n", "G"},
      {"key of another section", "[OUTRO]\nNome=F\n[PROGRAMA]\nNome=G\n", "G"},
      {"key after the section", "[PROGRAMA]\nX=1\n[OUTRO]\nNome=F\n", "?"},
      {"empty value", "[PROGRAMA]\nNome=\n", ""},
      {"no final line break", "[PROGRAMA]\nNome=G", "G"},
      {"bytes kept", "[PROGRAMA]\nNome=A\xE7\xE3o\n", "A\xE7\xE3o"},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF[PROGRAMA]\r\nNome=G\r\n", "G"},
      {"missing section", "[OUTRO]\nNome=G\n", "?"},
      {"missing key", "[PROGRAMA]\nNomes=G\n", "?"},
      {"empty file", "", "?"},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    WriteFile(dir / "PROGRAMA.INI", c.text);
    EXPECT_EQ(platform::ReadProfileString(dir / "PROGRAMA.INI", "PROGRAMA", "Nome", "?"),
              c.expected)
        << c.what;
  }
  EXPECT_EQ(platform::ReadProfileString(dir / "MISSING.INI", "PROGRAMA", "Nome", "?"), "?");
}

TEST(ReadProfileString, FindsTheFileWhateverItsLetterCase) {
  TempFolder dir;
  WriteFile(dir / "programa.ini", "[PROGRAMA]\nNome=F\n");
  EXPECT_EQ(platform::ReadProfileString(dir / "PROGRAMA.INI", "PROGRAMA", "Nome", "?"), "F");
}

// ---------------------------------------------------------------------------
// The clock

// On Linux a zone five and a half hours east of UTC for the test's length, so
// that UTC taken for local time, or a field off by the zone's minutes, is far
// from the C library's answer; on Windows the C library is made to follow the
// system's zone, as the system call does.
class ZoneForTheTest {
 public:
  ZoneForTheTest() {
    const char* before = std::getenv("TZ");
    if (before != nullptr) before_ = before;
#ifndef _WIN32
    ::setenv("TZ", "<+0530>-5:30", 1);
    ::tzset();
#else
    ::_putenv_s("TZ", "");
    ::_tzset();
#endif
  }
  ~ZoneForTheTest() {
#ifndef _WIN32
    if (before_) ::setenv("TZ", before_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
#else
    ::_putenv_s("TZ", before_ ? before_->c_str() : "");
    ::_tzset();
#endif
  }
  ZoneForTheTest(const ZoneForTheTest&) = delete;
  ZoneForTheTest& operator=(const ZoneForTheTest&) = delete;

 private:
  std::optional<std::string> before_;
};

int SecondsOfDay(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }

TEST(Clock, TimeOfDayIsTheCLibrarysLocalTime) {
  ZoneForTheTest zone;
  const platform::TimeOfDay now = platform::LocalTimeOfDay();
  const std::time_t seconds = std::time(nullptr);
  const std::tm local = *std::localtime(&seconds);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
  EXPECT_TRUE(now.second >= 0 && now.second <= 60);
  // A few seconds apart at most, across midnight too.
  constexpr int kDay = 24 * 3600;
  const int apart = std::abs(SecondsOfDay(now.hour, now.minute, now.second) -
                             SecondsOfDay(local.tm_hour, local.tm_min, local.tm_sec));
  EXPECT_LE(std::min(apart, kDay - apart), 3)
      << now.hour << ":" << now.minute << ":" << now.second << " against the C library's "
      << local.tm_hour << ":" << local.tm_min << ":" << local.tm_sec;
}

TEST(Clock, TimeSeparator) {
  if (kPosix) {
    EXPECT_EQ(platform::LocalTimeSeparator(), ":");
  }
  EXPECT_FALSE(platform::LocalTimeSeparator().empty());
}

}  // namespace
