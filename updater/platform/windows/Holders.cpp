// The programs that hold a file, from the Restart Manager: a session of this
// process's own with the one file registered, the list of its holders, and
// the session ended. Nothing is shut down or restarted.
#include "Holders.h"

#include <windows.h>

#include <restartmanager.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "Handles.h"
#include "RestartManagerCalls.h"
#include "Text.h"

namespace platform::windows_detail {

namespace {

// The file name of the holder's program ("GTarvo.exe"), when this user may
// ask for it and the process is still the one the Restart Manager saw (a
// process id may have been given to another process since).
std::wstring ProgramFileOf(const RM_UNIQUE_PROCESS& process) {
  const UniqueHandle handle(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.dwProcessId));
  if (!handle.valid()) return {};
  FILETIME created, exited, kernel, user;
  if (!::GetProcessTimes(handle.get(), &created, &exited, &kernel, &user) ||
      ::CompareFileTime(&created, &process.ProcessStartTime) != 0) {
    return {};
  }
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD size = static_cast<DWORD>(path.size());
    if (::QueryFullProcessImageNameW(handle.get(), 0, path.data(), &size)) {
      path.resize(size);
      break;
    }
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// The processes that the Restart Manager finds holding `file`; none when it
// cannot tell.
std::vector<RM_PROCESS_INFO> HoldersOf(const Path& file) {
  const RestartManagerCalls& calls = RestartManagerCallsInUse();
  DWORD session = 0;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (calls.startSession(&session, 0, key) != ERROR_SUCCESS) return {};
  std::vector<RM_PROCESS_INFO> holders;
  LPCWSTR files[] = {file.c_str()};
  if (calls.registerResources(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
    // The first call tells the size; the list may grow before the next one.
    UINT needed = 0;
    DWORD result = ERROR_MORE_DATA;
    for (int attempt = 0; attempt < 3 && result == ERROR_MORE_DATA; ++attempt) {
      holders.resize(needed);
      UINT filled = needed;
      DWORD rebootReasons = 0;
      result = calls.getList(session, &needed, &filled, holders.empty() ? nullptr : holders.data(),
                             &rebootReasons);
      if (result == ERROR_SUCCESS) holders.resize(std::min<std::size_t>(filled, holders.size()));
    }
    if (result != ERROR_SUCCESS) holders.clear();
  }
  calls.endSession(session);
  return holders;
}

// Each holder once, in the Restart Manager's order: its program's file name,
// else the name the Restart Manager gives it (a service, a program of
// another user that this one may not ask about).
std::vector<std::wstring> NamesOf(const std::vector<RM_PROCESS_INFO>& holders) {
  std::vector<std::wstring> names;
  for (const RM_PROCESS_INFO& holder : holders) {
    std::wstring name = ProgramFileOf(holder.Process);
    if (name.empty())
      name.assign(holder.strAppName, ::wcsnlen(holder.strAppName, CCH_RM_MAX_APP_NAME + 1));
    if (name.empty()) continue;
    const bool named = std::any_of(names.begin(), names.end(), [&](const std::wstring& known) {
      return ::CompareStringOrdinal(known.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL;
    });
    if (!named) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

std::string InUseReasonFor(const Path& file) {
  std::string reason(kInUseReason);
  const std::vector<std::wstring> names = NamesOf(HoldersOf(file));
  if (names.empty()) return reason;
  std::wstring joined;
  for (const std::wstring& name : names) joined += (joined.empty() ? L"" : L", ") + name;
  return reason + " (" + Utf8Of(joined, true) + ")";
}

}  // namespace platform::windows_detail
