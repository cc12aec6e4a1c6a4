#include "TestSupport.h"

#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "PlatformTestSupport.h"
#include "Text.h"

namespace platform_test {

const Path kDefaultDriveMountRoot;  // the machine's own drives
const bool kNamesIgnoreCase = true;
const std::optional<std::string> kFixedTimeSeparator;  // the locale's

void MakeHidden(const Path& path) { ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN); }

std::string AccessDeniedReason() { return platform::windows_detail::ReasonOf(ERROR_ACCESS_DENIED); }

Path RunClaimPlaceForTheTest(const Path&) {
  return L"Global\\NorvalePravexTest" + std::to_wstring(::GetCurrentProcessId());
}

ZoneForTheTest::ZoneForTheTest() {
  const char* before = std::getenv("TZ");
  if (before != nullptr) before_ = before;
  ::_putenv_s("TZ", "");
  ::_tzset();
}

ZoneForTheTest::~ZoneForTheTest() {
  ::_putenv_s("TZ", before_ ? before_->c_str() : "");
  ::_tzset();
}

}  // namespace platform_test
