// The kernel calls of the Linux layer that a test must be able to replace.
// Those with a fallback for systems that lack them: copy_file_range (then
// sendfile, then plain reads and writes) and renameat2 with RENAME_NOREPLACE
// (then a hard link), so that a test can make one of them report "not
// supported" and so run the fallback on any machine. And fsync, whose effect
// (the data on the disk after a power cut) no test can see, so that a test can
// watch what is flushed and when. The program never changes them.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform::linux_detail {

struct KernelCalls {
  ssize_t (*copyFileRange)(int in, loff_t* inOffset, int out, loff_t* outOffset, std::size_t length,
                           unsigned int flags);
  ssize_t (*sendFile)(int out, int in, off_t* offset, std::size_t count);
  int (*renameAt2)(int fromFolder, const char* from, int toFolder, const char* to,
                   unsigned int flags);
  int (*fsync)(int fd);
};

// The calls in use; the real ones unless a test has replaced one.
KernelCalls& KernelCallsInUse();

}  // namespace platform::linux_detail
