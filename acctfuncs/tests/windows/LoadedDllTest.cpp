// Lumidra.dll loaded the way a database server on Windows loads it: by its
// file, with LoadLibrary, and the three functions resolved by their plain
// names with GetProcAddress give the results of every case.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "CaseChecks.h"

namespace lumidra::testing {
namespace {

// The build puts Lumidra.dll beside this program.
std::wstring DllBesideThisProgram() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"Lumidra.dll";
}

class LoadedDll : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ::LoadLibraryW(DllBesideThisProgram().c_str());
    ASSERT_NE(module_, nullptr) << "LoadLibrary failed with error " << ::GetLastError();
  }
  void TearDown() override {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }

  template <typename Function>
  Function Resolve(const char* name) {
    const FARPROC address = ::GetProcAddress(module_, name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
  }

  HMODULE module_ = nullptr;
};

TEST_F(LoadedDll, FunctionsResolvedByNameGiveEveryCase) {
  const Functions loaded{Resolve<decltype(Functions::format)>("PlnCtaFormat"),
                         Resolve<decltype(Functions::main)>("PlnCtaMain"),
                         Resolve<decltype(Functions::root)>("PlnCtaRoot")};
  ASSERT_FALSE(HasFailure());
  ExpectAllCases(loaded);
}

}  // namespace
}  // namespace lumidra::testing
