// A folder path resolved the way Windows resolves it: every component that
// exists with a different letter case is replaced by the entry on disk.
#pragma once

#include "Platform.h"

namespace core {

platform::Path ResolveFolderCaseBlind(const platform::Path& folder);

}  // namespace core
