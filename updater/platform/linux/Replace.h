// The safe replacement of Replace.cpp with the choice that the folder copy
// needs: the shell's "yes to all" replaces a read-only file, which the copy
// steps refuse.
#pragma once

#include "Platform.h"

namespace platform::linux_detail {

enum class ReadOnlyDestination { kRefuse, kReplace };

// CopyFileReplacing, with a read-only `to` refused or replaced.
Outcome CopyReplacing(const Path& from, const Path& to, ReadOnlyDestination readOnly,
                      const Sha256Digest* expected = nullptr);

}  // namespace platform::linux_detail
