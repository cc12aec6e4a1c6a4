// The fixed housekeeping of an installation, done at the two housekeeping
// points of an update run. The steps are silent: a missing file, a rename
// blocked by an existing name or a failed deletion changes nothing and is
// not reported. Every name is resolved without regard to letter case.
#pragma once

#include <vector>

#include "Platform.h"

namespace core {

// Retires the order-pad module in `targetFolder`: deletes "orderpad.exe",
// then renames "ORDERPAD.INI" to "PRESALE.INI" and "MsgOrderpad.txt" to
// "MsgPresale.txt", never replacing an existing file.
void MigrateOrderPadFiles(const platform::Path& targetFolder);

// Copies the release's "dlls" folder into the installation's "dlls" folder
// through platform::ShellCopyFolder; a release without one copies nothing.
// Returns the files that could not be copied, each with its path inside
// `sourceFolder` (for example "dlls/sub/x.dll"), or the folder itself
// ("dlls") when the copy failed as a whole; a folder that could not be
// listed comes with `notListed` set.
std::vector<platform::CopyFailure> CopyDllsFolder(const platform::Path& sourceFolder,
                                                  const platform::Path& targetFolder,
                                                  void* ownerWindow);

// Deletes the five back-office programs from a point-of-sale installation.
// The caller decides whether the installation is one.
void RemoveBackOfficePrograms(const platform::Path& targetFolder);

// Deletes the installation's authentication list, "listaArqAutenticar.txt".
void DeleteAuthenticationList(const platform::Path& targetFolder);

}  // namespace core
