// The clock on Linux: the C library's local time.
#include <ctime>
#include <string>

#include "Platform.h"

namespace platform {

TimeOfDay LocalTimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

std::string LocalTimeSeparator() { return ":"; }

}  // namespace platform
