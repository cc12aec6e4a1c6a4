// Times of day as the log and the summary show them: hh:nn:ss with the
// user's time separator.
#pragma once

#include <string>

#include "Platform.h"

namespace core {

std::string TimeText(const platform::TimeOfDay& time);

}  // namespace core
