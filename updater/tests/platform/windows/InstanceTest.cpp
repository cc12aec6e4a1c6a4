// The run claim's mutex on Windows: what another program may have made of
// its name beforehand.
#include <windows.h>

#include <gtest/gtest.h>

#include <sddl.h>

#include <string>

#include "Handles.h"
#include "Platform.h"
#include "PlatformTestSupport.h"

namespace {

using platform::windows_detail::LocalMemory;
using platform::windows_detail::UniqueHandle;

// A mutex that another user's session made with permissions that let no one
// else open it is a run under way; an object of another kind under the name
// (something else than a claim took it) claims nothing and stops nothing.
// Wine opens a mutex whatever its permissions: there the first row shows only
// that such a mutex counts as a run, Windows' refusal is not reached.
TEST(RunClaimMutex, WhatHoldsTheNameBeforehand) {
  struct Case {
    const char* name;
    HANDLE (*make)(const std::wstring& name, SECURITY_ATTRIBUTES* closed);
    bool otherRunOn;
  };
  const Case cases[] = {
      {"a mutex no one else may open",
       [](const std::wstring& name, SECURITY_ATTRIBUTES* closed) {
         return ::CreateMutexExW(closed, name.c_str(), 0, SYNCHRONIZE);
       },
       true},
      {"an event of the same name",
       [](const std::wstring& name, SECURITY_ATTRIBUTES*) {
         return ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
       },
       false},
  };
  const std::wstring name = platform_test::RunClaimPlaceForTheTest({}).native();
  platform::SetRunClaimPlaceForTesting(name);
  // An empty access list: no access for anyone but through the creating handle.
  LocalMemory<void> noAccess;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:", SDDL_REVISION_1,
                                                                     noAccess.out(), nullptr));
  SECURITY_ATTRIBUTES closed{sizeof closed, noAccess.get(), FALSE};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UniqueHandle other(c.make(name, &closed));
    ASSERT_TRUE(other.valid()) << ::GetLastError();
    const platform::RunClaim claim;
    EXPECT_FALSE(claim.Held());
    EXPECT_EQ(claim.OtherRunOn(), c.otherRunOn);
  }
  platform::SetRunClaimPlaceForTesting({});
}

}  // namespace
