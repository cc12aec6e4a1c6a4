// Failure texts of the Linux platform layer.
#pragma once

#include <string>

#include "Platform.h"

namespace platform::linux_detail {

// The system's text for an errno value, as valid UTF-8 whatever the locale's
// character set.
std::string ReasonOf(int errorNumber);

inline Outcome Failed(int errorNumber) { return {false, ReasonOf(errorNumber)}; }

}  // namespace platform::linux_detail
