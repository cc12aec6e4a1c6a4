// The built shared library, loaded the way a server loads it: the three
// functions resolved by their plain names give the results of every case.
#include "CaseChecks.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace lumidra::testing {
namespace {

class LoadedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(LUMIDRA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (handle_ != nullptr) dlclose(handle_);
  }

  template <typename Function>
  Function Resolve(const char* name) {
    void* symbol = dlsym(handle_, name);
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<Function>(symbol);
  }

  void* handle_ = nullptr;
};

TEST_F(LoadedLibrary, FunctionsResolvedByNameGiveEveryCase) {
  const Functions loaded{Resolve<decltype(Functions::format)>("PlnCtaFormat"),
                         Resolve<decltype(Functions::main)>("PlnCtaMain"),
                         Resolve<decltype(Functions::root)>("PlnCtaRoot")};
  ASSERT_FALSE(HasFailure());
  ExpectAllCases(loaded);
}

}  // namespace
}  // namespace lumidra::testing
