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

#if defined(__i386__)
// On 32-bit x86 the C calling convention (cdecl) leaves the arguments on the
// stack for the caller to remove; a stdcall function removes them itself
// (ret N), and a server that calls it as cdecl then removes them a second
// time. So each function is called here by hand, as a cdecl caller does, and
// the stack pointer after the call must still be below both arguments. Two
// arguments are pushed for every function: a cdecl callee ignores the ones it
// does not take, and a stdcall one would remove exactly the ones it takes.
struct CdeclCall {
  char* result;
  unsigned bytesLeftOnStack;
};

CdeclCall CallAsCdecl(FARPROC function, char* first, const char* second) {
  char* result;
  unsigned left;
  // esi (kept across calls by both conventions) holds the stack pointer of
  // before the pushes; the callee may change eax, ecx and edx.
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "pushl %[second]\n\t"
      "pushl %[first]\n\t"
      "call *%[function]\n\t"
      "movl %%esp, %%ecx\n\t"
      "movl %%esi, %%esp\n\t"
      "subl %%ecx, %%esi\n\t"
      : "=a"(result), "=&S"(left)
      : [function] "r"(function), [first] "r"(first), [second] "r"(second)
      : "ecx", "edx", "memory", "cc");
  return {result, left};
}

TEST_F(LoadedDll, FunctionsLeaveTheirArgumentsToTheCaller) {
  struct Call {
    const char* name;
    const char* code;
    const char* mask;
    const char* result;
  };
  const Call calls[] = {{"PlnCtaFormat", "1.2.3", "9.99.999", "1.02.003"},
                        {"PlnCtaMain", "1.02.003", nullptr, "1.02"},
                        {"PlnCtaRoot", "1.02.003", nullptr, "1"}};
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    const FARPROC function = ::GetProcAddress(module_, c.name);
    ASSERT_NE(function, nullptr);
    HeapText code(c.code, kFormatBufferSize);
    const CdeclCall call = CallAsCdecl(function, code.data(), c.mask);
    EXPECT_EQ(call.bytesLeftOnStack, 2 * sizeof(void*))
        << "the callee removed its arguments itself";
    EXPECT_EQ(call.result, code.data());
    EXPECT_EQ(code.text(), c.result);
  }
}
#endif

}  // namespace
}  // namespace lumidra::testing
