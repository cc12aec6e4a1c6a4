#include "RestartManagerCalls.h"

namespace platform::windows_detail {

RestartManagerCalls& RestartManagerCallsInUse() {
  static RestartManagerCalls calls{::RmStartSession, ::RmRegisterResources, ::RmGetList,
                                   ::RmEndSession};
  return calls;
}

}  // namespace platform::windows_detail
