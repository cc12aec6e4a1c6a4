// The end of the session on Windows: the reason that the shutdown screen
// shows for a window that refuses it.
#include <windows.h>

#include <string>

#include "Platform.h"
#include "Text.h"

namespace platform {

// Windows asks every top-level window whether the session may end
// (WM_QUERYENDSESSION); a window that answers no is listed on the shutdown
// screen with the reason registered for it, or "This app is preventing
// shutdown" without one. The user may still end the session from there.
bool ShowSessionEndBlockReason(void* window, std::string_view reason) {
  const std::wstring text = windows_detail::WideOfUtf8(reason);
  return ::ShutdownBlockReasonCreate(static_cast<HWND>(window), text.c_str()) != FALSE;
}

void ClearSessionEndBlockReason(void* window) {
  ::ShutdownBlockReasonDestroy(static_cast<HWND>(window));
}

}  // namespace platform
