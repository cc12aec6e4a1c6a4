// The clock on Windows: the local time and the user's time separator.
#include <windows.h>

#include <iterator>
#include <string>

#include "Platform.h"
#include "Text.h"

namespace platform {

using windows_detail::Utf8Of;

TimeOfDay LocalTimeOfDay() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond};
}

std::string LocalTimeSeparator() {
  wchar_t separator[16] = {};
  const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIME, separator,
                                       static_cast<int>(std::size(separator)));
  if (length <= 1) return ":";
  return Utf8Of(std::wstring_view(separator, static_cast<std::size_t>(length - 1)), true);
}

}  // namespace platform
