// The release's dlls folder on Linux when it, or a folder in it, cannot be
// listed: one failure naming the folder, marked as not listed, and nothing of
// it made in the installation. Only "not found" means that there is no dlls.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "Platform.h"
#include "TempTree.h"

namespace {

namespace fs = std::filesystem;
using testing_tree::MakeTree;
using testing_tree::ReadTree;
using testing_tree::TempFolder;
using testing_tree::Tree;

// Runs `body` as the user "nobody" in a child process, so that permissions
// hold although the tests may run as root, and returns the text it gives
// back through a pipe; as another user it runs in this process.
std::string AsNobody(const std::function<std::string()>& body) {
  if (::geteuid() != 0) return body();
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    const std::string text = body();
    const bool sent =
        ::write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  std::string text;
  char buffer[512];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    if (got < 0 && errno != EINTR) break;
  }
  ::close(channel[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return "the child as nobody did not report";
  }
  return text;
}

// The failures, one a line: "relative path|reason|listed" or "...|not listed".
std::string Described(const std::vector<platform::CopyFailure>& failures) {
  std::string text;
  for (const platform::CopyFailure& failure : failures) {
    text += failure.relativePath.string() + "|" + failure.reason + "|" +
            (failure.notListed ? "not listed" : "listed") + "\n";
  }
  return text;
}

TEST(DllsListing, AFolderThatCannotBeListedIsOneFailureAndIsNotMade) {
  const std::string denied = std::strerror(EACCES);
  struct Case {
    const char* what;
    Tree release;
    const char* unreadable;  // made passable but not readable; nullptr: none
    const char* loop;        // a link to itself in place of dlls; nullptr: none
    std::string failures;
    Tree installed;  // the installation afterwards
  };
  const Case cases[] = {
      {"the dlls folder",
       {{"release/dlls/a.dll", "a"}},
       "release/dlls",
       nullptr,
       "|" + denied + "|not listed\n",
       {}},
      {"a folder in it",
       {{"release/dlls/a.dll", "a"}, {"release/dlls/sub/b.dll", "b"}},
       "release/dlls/sub",
       nullptr,
       "sub|" + denied + "|not listed\n",
       {{"dlls/", ""}, {"dlls/a.dll", "a"}}},
      {"a link loop in place of dlls",
       {{"release/", ""}},
       nullptr,
       "release/dlls",
       "|" + std::string(std::strerror(ELOOP)) + "|not listed\n",
       {}},
      {"a file named dlls", {{"release/dlls", "not a folder"}}, nullptr, nullptr, "", {}},
      {"no dlls", {{"release/", ""}}, nullptr, nullptr, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    MakeTree(dir.path(), c.release);
    fs::create_directory(dir / "target");
    // Nobody may pass through the test's folders and write the installation.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(dir / "target", fs::perms::all);
    if (c.loop != nullptr) fs::create_symlink(fs::path(c.loop).filename(), dir / c.loop);
    if (c.unreadable != nullptr) {
      ASSERT_EQ(::chmod((dir / c.unreadable).c_str(), 0311), 0);
    }
    const std::string failures = AsNobody([&] {
      return Described(
          platform::ShellCopyFolder(dir / "release/dlls", dir / "target/dlls", nullptr));
    });
    if (c.unreadable != nullptr) ::chmod((dir / c.unreadable).c_str(), 0755);
    EXPECT_EQ(failures, c.failures);
    EXPECT_EQ(ReadTree(dir / "target"), c.installed);
  }
}

}  // namespace
