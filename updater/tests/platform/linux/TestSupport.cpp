#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "PlatformTestSupport.h"

namespace linux_test {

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

int InChildProcess(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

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
    const bool sent =
        ::write(channel[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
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

}  // namespace linux_test

namespace platform_test {

const Path kDefaultDriveMountRoot = "/mnt";
const bool kNamesIgnoreCase = false;
const std::optional<std::string> kFixedTimeSeparator = ":";

// A name starting with "." is hidden already.
void MakeHidden(const Path&) {}

std::string AccessDeniedReason() { return std::strerror(EACCES); }

Path RunClaimPlaceForTheTest(const Path& folder) { return folder / "run.lock"; }

ZoneForTheTest::ZoneForTheTest() {
  const char* before = std::getenv("TZ");
  if (before != nullptr) before_ = before;
  ::setenv("TZ", "<+0530>-5:30", 1);
  ::tzset();
}

ZoneForTheTest::~ZoneForTheTest() {
  if (before_) {
    ::setenv("TZ", before_->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace platform_test
