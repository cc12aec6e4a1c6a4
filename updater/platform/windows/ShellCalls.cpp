#include "ShellCalls.h"

namespace platform::windows_detail {

ShellCalls& ShellCallsInUse() {
  static ShellCalls calls{::SHFileOperationA, ::SHFileOperationW};
  return calls;
}

}  // namespace platform::windows_detail
