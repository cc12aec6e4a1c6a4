// The Restart Manager calls that name the programs holding a file
// (RmStartSession, RmRegisterResources, RmGetList, RmEndSession), reached
// through these pointers so that a test can hand back holders: Wine's Restart
// Manager lists none. The program never changes them.
#pragma once

#include <windows.h>

#include <restartmanager.h>

namespace platform::windows_detail {

struct RestartManagerCalls {
  DWORD(WINAPI* startSession)(DWORD* session, DWORD flags, WCHAR key[]);
  DWORD(WINAPI* registerResources)
  (DWORD session, UINT fileCount, LPCWSTR files[], UINT processCount, RM_UNIQUE_PROCESS processes[],
   UINT serviceCount, LPCWSTR services[]);
  DWORD(WINAPI* getList)
  (DWORD session, UINT* needed, UINT* count, RM_PROCESS_INFO holders[], LPDWORD rebootReasons);
  DWORD(WINAPI* endSession)(DWORD session);
};

// The calls in use; the real ones unless a test has replaced one.
RestartManagerCalls& RestartManagerCallsInUse();

}  // namespace platform::windows_detail
