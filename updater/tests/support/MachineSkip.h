// Tests that need something of the machine (root, a private mount namespace,
// an installed tool). On a developer's machine that lacks it such a test
// skips with the reason; under CI=true, where the machine is set up to run
// every test, the same skip is a failure, so that a green CI run means that
// the test ran.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace testing_tree {

inline bool RunningInCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace testing_tree

// Ends the test: a skip with `reason` (what the machine is missing), or a
// failure with it under CI=true.
#define SKIP_OR_FAIL_IN_CI(reason)                                                   \
  do {                                                                               \
    if (testing_tree::RunningInCi()) {                                               \
      FAIL() << (reason) << " (CI=true: this machine is expected to run this test)"; \
    } else {                                                                         \
      GTEST_SKIP() << (reason);                                                      \
    }                                                                                \
  } while (false)
