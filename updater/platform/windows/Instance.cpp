// One run at a time on a Windows machine: a named mutex in the global
// namespace ("Global\..."), which the sessions of every user share (fast user switching,
// remote desktop). Its existence is the claim: the system destroys it when
// the last handle closes, which it does for a process that ends, however it
// ends. A second start finds it and brings the running window to the front.
#include <windows.h>

#include <sddl.h>

#include <string>

#include "Handles.h"
#include "Platform.h"
#include "Text.h"

namespace platform {

namespace {

constexpr wchar_t kWorkstationMutex[] = L"Global\\NorvalePravexRun";

// Every user may open the mutex to wait on it and query it (SYNCHRONIZE and
// MUTANT_QUERY_STATE), nothing more; the system and administrators have full
// access. Without this the mutex would carry the creator's default
// permissions, which let no other user open it.
constexpr wchar_t kMutexPermissions[] = L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100001;;;WD)";

std::wstring& PlaceForTesting() {
  static std::wstring place;
  return place;
}

// The top-level window of the running update, found by its title among the
// visible windows of other processes.
struct WindowSearch {
  std::wstring title;
  HWND found = nullptr;
};

BOOL CALLBACK MatchRunningWindow(HWND window, LPARAM parameter) {
  WindowSearch& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process == ::GetCurrentProcessId() || !::IsWindowVisible(window)) return TRUE;
  std::wstring text(search.title.size() + 2, L'\0');
  const int length = ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  if (length < 0 || text.substr(0, static_cast<std::size_t>(length)) != search.title) return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

void SetRunClaimPlaceForTesting(const Path& place) { PlaceForTesting() = place.native(); }

RunClaim::RunClaim() {
  const std::wstring& name = PlaceForTesting().empty() ? kWorkstationMutex : PlaceForTesting();
  windows_detail::LocalMemory<void> permissions;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(kMutexPermissions, SDDL_REVISION_1,
                                                             permissions.out(), nullptr)) {
    attributes.lpSecurityDescriptor = permissions.get();
  }
  ::SetLastError(ERROR_SUCCESS);
  HANDLE mutex = ::CreateMutexExW(&attributes, name.c_str(), 0, SYNCHRONIZE);
  const DWORD error = ::GetLastError();
  if (mutex == nullptr) {
    // Made by another user's session with permissions that keep this user
    // out: a run is under way all the same. Anything else (the name taken
    // by another kind of object) claims nothing.
    otherRunOn_ = error == ERROR_ACCESS_DENIED;
    return;
  }
  if (error == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mutex);
    otherRunOn_ = true;
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
  held_ = true;
}

RunClaim::~RunClaim() {
  if (held_) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// The program the user has just started is the foreground process, or was
// started by it, so SetForegroundWindow may give the foreground to the
// running window. A window that waits for a box of its own (the summary, a
// question, the folder dialog) is brought up through that box.
bool BringRunningWindowToFront(std::string_view windowTitle) {
  WindowSearch search{windows_detail::WideOfUtf8(windowTitle)};
  ::EnumWindows(MatchRunningWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return false;
  HWND owner = search.found;
  while (HWND above = ::GetWindow(owner, GW_OWNER)) owner = above;
  if (::IsIconic(owner)) ::ShowWindowAsync(owner, SW_RESTORE);
  return ::SetForegroundWindow(::GetLastActivePopup(owner)) != FALSE;
}

}  // namespace platform
