// Helpers of the Linux-only tests of the platform layer: what only a POSIX
// system can set up, a user that permissions apply to, and the kernel-call
// seam of KernelCalls.h replaced for the life of an object.
#pragma once

#include <sys/types.h>

#include <functional>

#include "KernelCalls.h"
#include "Platform.h"

namespace linux_test {

using platform::Path;

void MakeFifo(const Path& path);
void MakeSocket(const Path& path);
void SetMode(const Path& path, mode_t mode);
mode_t ModeOf(const Path& path);

// Runs `body` in a child process and returns its exit status, or -1 when the
// child did not exit normally. The child may change its credentials or mount
// namespace without touching the test process.
int InChildProcess(const std::function<int()>& body);

// Runs `body` as a user that file permissions apply to, and returns its
// outcome: root ignores permissions, so as root the body runs as "nobody" in
// a child process, which hands the outcome back through a pipe. A child that
// cannot drop its privileges, or that dies, fails the test: neither is the
// refusal the callers expect.
platform::Outcome WithoutPrivileges(const std::function<platform::Outcome()>& body);

// Replaces one of the kernel calls of KernelCalls.h for the life of the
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

}  // namespace linux_test
