// The mark of the web: the Zone.Identifier stream that a browser, and
// Explorer when it unpacks a downloaded zip, give each file. CopyFileExW
// copies it with the other streams, and an installed program that carries it
// makes Windows warn (the security warning of "Abrir Arquivo", SmartScreen)
// at every start from its shortcut. An installer's own files carry none.
#pragma once

#include <windows.h>

#include "Platform.h"

namespace platform::windows_detail {

// Removes the Zone.Identifier stream of `file`. ERROR_SUCCESS also when the
// file has none, or lies on a file system without streams (FAT, exFAT, a
// share that keeps none); the system's error otherwise.
DWORD RemoveDownloadMark(const Path& file);

// After a copy of the folder `from` into `to` that kept the streams (the
// shell's): removes the mark of each file of `to` that has a file of the same
// relative path under `from`. The files are installed already, written in
// place; a mark that cannot be removed stays, and nothing is reported.
void RemoveDownloadMarksBelow(const Path& from, const Path& to);

}  // namespace platform::windows_detail
