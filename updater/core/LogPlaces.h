// Where the run's log, atu.txt, is written, in the order tried: c:\atu.txt,
// else atu.txt in the root of the program's own drive, else beside the
// program, so that the log of a run is never lost silently.
#pragma once

#include <vector>

#include "Platform.h"

namespace core {

// `sourceFolder` is the program's folder (folder form), `ownFileName` its
// file's name.
std::vector<platform::Path> LogPlaces(const platform::Path& sourceFolder,
                                      const platform::Path& ownFileName);

// Those places before the run's end: all but the ones in the release folder,
// since a log written there before the listing would be listed and installed
// as one of the release's files.
std::vector<platform::Path> LogPlacesDuringRun(const platform::Path& sourceFolder,
                                               const platform::Path& ownFileName);

}  // namespace core
