#include "DownloadMark.h"

#include <string>

#include "FileCalls.h"

namespace platform::windows_detail {

namespace {

// The answers that mean that there is no such stream: none on this file
// (ERROR_FILE_NOT_FOUND), no streams at all on its file system (FAT and
// exFAT take the colon for a character that a name may not hold; a share
// may refuse the form).
bool NoSuchStream(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_INVALID_PARAMETER ||
         error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
}

}  // namespace

DWORD RemoveDownloadMark(const Path& file) {
  // DeleteFileW deletes one stream of a file named "file:stream" and leaves
  // the file and its other streams as they are.
  const std::wstring stream = file.native() + L":Zone.Identifier";
  if (FileCallsInUse().deleteFile(stream.c_str())) return ERROR_SUCCESS;
  const DWORD error = ::GetLastError();
  return NoSuchStream(error) ? ERROR_SUCCESS : error;
}

// Walked with the platform's own listing: std::filesystem's iterator would
// link the library's file operations, and with them its file streams, into
// Pravex.exe.
void RemoveDownloadMarksBelow(const Path& from, const Path& to) {
  for (const FolderEntry& entry : ListFolder(from).entries) {
    if (entry.directory)
      RemoveDownloadMarksBelow(from / entry.name, to / entry.name);
    else
      RemoveDownloadMark(to / entry.name);
  }
}

}  // namespace platform::windows_detail
