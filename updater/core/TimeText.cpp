#include "TimeText.h"

namespace core {

namespace {

std::string TwoDigits(int value) {
  std::string digits = std::to_string(value);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return digits;
}

}  // namespace

std::string TimeText(const platform::TimeOfDay& time) {
  const std::string separator = platform::LocalTimeSeparator();
  return TwoDigits(time.hour) + separator + TwoDigits(time.minute) + separator +
         TwoDigits(time.second);
}

}  // namespace core
