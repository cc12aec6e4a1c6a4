#include "FileCalls.h"

namespace platform::windows_detail {

FileCalls& FileCallsInUse() {
  static FileCalls calls{::CreateFileW, ::SetFileInformationByHandle, ::MoveFileExW,
                         ::CopyFileExW, ::FlushFileBuffers,           ::CloseHandle,
                         ::DeleteFileW};
  return calls;
}

}  // namespace platform::windows_detail
