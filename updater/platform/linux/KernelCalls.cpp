#include "KernelCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/sendfile.h>
#include <unistd.h>

namespace platform::linux_detail {

KernelCalls& KernelCallsInUse() {
  static KernelCalls calls{::copy_file_range, ::sendfile, ::renameat2, ::fsync};
  return calls;
}

}  // namespace platform::linux_detail
