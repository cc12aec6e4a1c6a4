// LumidraUdr.dll called as Firebird's UDR engine calls a module on Windows:
// loaded by its file, its entry point firebird_udr_plugin called with the
// engine's plugin object, each registered function factory set up with the
// parameters that sql/declare-udr.sql declares (VARCHAR(110) CHARACTER SET
// NONE, each with its null flag), an instance made and executed on every
// shared case with messages laid out by the engine's rules, then disposed
// and the module unloaded. The engine's side is in udr/.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "AccountCases.h"
#include "udr/HostEngine.h"
#include "udr/HostStatus.h"

namespace lumidra::udrhost {
namespace {

using Entry = FB_BOOLEAN* (*)(::Firebird::IStatus*, FB_BOOLEAN*, ::Firebird::IUdrPlugin*);
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kTextBytes = 110;

std::wstring DllBesideThisProgram() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"LumidraUdr.dll";
}

Field Declared(const char* name) { return {name, SQL_VARYING + 1, kTextBytes, kCharsetNone}; }

// The module's side of one load: its entry point called, its factories kept.
struct LoadedModule {
  HMODULE module = nullptr;
  HostStatus status;
  HostPlugin plugin;
  FB_BOOLEAN theirUnloadFlag = FB_FALSE;  // the engine's, which the module sets
  FB_BOOLEAN* myUnloadFlag = nullptr;     // the module's, which the engine sets

  void Load() {
    module = ::LoadLibraryW(DllBesideThisProgram().c_str());
    ASSERT_NE(module, nullptr) << "LoadLibrary failed with error " << ::GetLastError();
    const FARPROC address = ::GetProcAddress(module, "firebird_udr_plugin");
    ASSERT_NE(address, nullptr) << "no firebird_udr_plugin";
    const Entry entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(address));
    myUnloadFlag = entry(&status, &theirUnloadFlag, &plugin);
    ASSERT_EQ(status.getState(), 0u) << status.Describe();
    ASSERT_NE(myUnloadFlag, nullptr);
    EXPECT_EQ(*myUnloadFlag, FB_FALSE);
  }
};

// One routine as the engine holds it after setup: its instance and the
// layouts of its two messages.
class Routine {
 public:
  Routine(::Firebird::IUdrFunctionFactory* factory, const std::string& name,
          std::vector<Field> inputs)
      : metadata_(name, "LumidraUdr!" + name),
        in_(std::move(inputs)),
        out_(std::vector<Field>{Declared("RESULT")}) {
    Status status(&status_);
    factory->setup(&status, &context_, &metadata_, &in_, &out_);
    if (status_.getState() != 0) {
      error_ = name + ": setup failed: " + status_.Describe();
      return;
    }
    if (!LayOut(in_.Fields(), inLayout_, error_) || !LayOut(out_.Fields(), outLayout_, error_))
      return;
    function_ = factory->newItem(&status, &context_, &metadata_);
    if (status_.getState() != 0 || function_ == nullptr)
      error_ = name + ": newItem failed: " + status_.Describe();
  }
  ~Routine() {
    if (function_ != nullptr) function_->dispose();
  }

  const std::string& Error() const { return error_; }
  const HostMetadataBuilder& Inputs() const { return in_; }
  const HostMetadataBuilder& Output() const { return out_; }
  std::vector<std::string> Unexpected() const {
    std::vector<std::string> all = context_.Unexpected();
    for (const auto* list : {&in_.Unexpected(), &out_.Unexpected()})
      all.insert(all.end(), list->begin(), list->end());
    return all;
  }

  // Executes the routine with ARGUMENTS (nullopt: SQL NULL); nullopt is an
  // SQL NULL result. A failed call is a test failure.
  std::optional<std::string> Call(const std::vector<std::optional<std::string_view>>& arguments) {
    std::vector<unsigned char> in(inLayout_.length + 8, 0);
    std::vector<unsigned char> out(outLayout_.length + 8, 0xA5);  // the engine leaves it unset
    unsigned char* inMsg = Aligned(in, inLayout_.alignment);
    unsigned char* outMsg = Aligned(out, outLayout_.alignment);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      const FieldLayout& at = inLayout_.fields[i];
      const ISC_SHORT null = arguments[i] ? 0 : -1;
      std::memcpy(inMsg + at.nullOffset, &null, sizeof null);
      if (!arguments[i]) continue;
      const ISC_USHORT length = static_cast<ISC_USHORT>(arguments[i]->size());
      std::memcpy(inMsg + at.offset, &length, sizeof length);
      std::memcpy(inMsg + at.offset + sizeof length, arguments[i]->data(), length);
    }
    Status status(&status_);
    function_->execute(&status, &context_, inMsg, outMsg);
    EXPECT_EQ(status_.getState(), 0u) << status_.Describe();

    const FieldLayout& at = outLayout_.fields[0];
    ISC_SHORT null;
    std::memcpy(&null, outMsg + at.nullOffset, sizeof null);
    if (null != 0) return std::nullopt;
    ISC_USHORT length;
    std::memcpy(&length, outMsg + at.offset, sizeof length);
    EXPECT_LE(length, kTextBytes);
    return std::string(reinterpret_cast<const char*>(outMsg + at.offset + sizeof length),
                       length <= kTextBytes ? length : 0);
  }

 private:
  static unsigned char* Aligned(std::vector<unsigned char>& buffer, unsigned alignment) {
    const auto address = reinterpret_cast<std::uintptr_t>(buffer.data());
    return buffer.data() + (alignment - address % alignment) % alignment;
  }

  HostStatus status_;
  HostContext context_;
  HostRoutineMetadata metadata_;
  HostMetadataBuilder in_;
  HostMetadataBuilder out_;
  MessageLayout inLayout_;
  MessageLayout outLayout_;
  ::Firebird::IExternalFunction* function_ = nullptr;
  std::string error_;
};

std::optional<std::string> Expected(const char* result) {
  return result == nullptr ? std::nullopt : std::optional<std::string>(result);
}

std::string Shown(const std::optional<std::string>& value) {
  return value ? "'" + *value + "'" : "NULL";
}

void ExpectDeclaredTypes(const Routine& routine) {
  for (const auto* builder : {&routine.Inputs(), &routine.Output()}) {
    for (const Field& field : builder->Fields()) {
      SCOPED_TRACE(field.name);
      EXPECT_EQ(field.type & ~1u, unsigned{SQL_VARYING});
      EXPECT_EQ(field.length, kTextBytes);
      EXPECT_EQ(field.charSet, kCharsetNone);
    }
  }
}

TEST(UdrHost, RegisteredRoutinesGiveEveryCaseAndTheModuleUnloads) {
  LoadedModule loaded;
  ASSERT_NO_FATAL_FAILURE(loaded.Load());
  const auto& functions = loaded.plugin.Functions();
  ASSERT_EQ(functions.size(), 3u);
  for (const char* name : {"PlnCtaFormat", "PlnCtaMain", "PlnCtaRoot"})
    ASSERT_EQ(functions.count(name), 1u) << name << " is not registered";
  EXPECT_TRUE(loaded.plugin.Unexpected().empty()) << loaded.plugin.Unexpected().front();

  {
    Routine format(functions.at("PlnCtaFormat"), "PlnCtaFormat",
                   {Declared("CODE"), Declared("MASK")});
    Routine main(functions.at("PlnCtaMain"), "PlnCtaMain", {Declared("CODE")});
    Routine root(functions.at("PlnCtaRoot"), "PlnCtaRoot", {Declared("CODE")});
    for (Routine* routine : {&format, &main, &root}) {
      ASSERT_EQ(routine->Error(), "");
      ExpectDeclaredTypes(*routine);
    }

    for (std::span<const cases::FormatCase> table :
         {std::span<const cases::FormatCase>(cases::kFormatExamples),
          std::span<const cases::FormatCase>(cases::kFormatEdgeCases)}) {
      for (const auto& c : table) {
        EXPECT_EQ(Shown(format.Call({c.code, c.mask})), Shown(Expected(c.result)))
            << "PlnCtaFormat('" << c.code << "', '" << c.mask << "')";
      }
    }
    for (std::span<const cases::CutCase> table :
         {std::span<const cases::CutCase>(cases::kCutExamples),
          std::span<const cases::CutCase>(cases::kCutEdgeCases)}) {
      for (const auto& c : table) {
        EXPECT_EQ(Shown(main.Call({c.code})), Shown(Expected(c.main)))
            << "PlnCtaMain('" << c.code << "')";
        EXPECT_EQ(Shown(root.Call({c.code})), Shown(Expected(c.root)))
            << "PlnCtaRoot('" << c.code << "')";
      }
    }

    // SQL NULL in any argument is a NULL result.
    EXPECT_EQ(format.Call({std::nullopt, "9.99"}), std::nullopt);
    EXPECT_EQ(format.Call({"1.2", std::nullopt}), std::nullopt);
    EXPECT_EQ(main.Call({std::nullopt}), std::nullopt);
    EXPECT_EQ(root.Call({std::nullopt}), std::nullopt);

    for (Routine* routine : {&format, &main, &root}) {
      for (const std::string& call : routine->Unexpected()) ADD_FAILURE() << "unexpected " << call;
    }
  }

  // The engine unloads the module: it disposes the factories, tells the
  // module that the unload is its own, and frees the DLL; the module then
  // leaves the engine's flag alone.
  for (const auto& [name, factory] : functions) factory->dispose();
  *loaded.myUnloadFlag = FB_TRUE;
  ASSERT_TRUE(::FreeLibrary(loaded.module));
  EXPECT_EQ(loaded.theirUnloadFlag, FB_FALSE);
}

// An unload that the engine did not start (the DLL freed under it) is
// reported by the module's static destructor, which must run in the DLL.
TEST(UdrHost, AnUnloadTheEngineDidNotStartIsReported) {
  LoadedModule loaded;
  ASSERT_NO_FATAL_FAILURE(loaded.Load());
  ASSERT_TRUE(::FreeLibrary(loaded.module));
  EXPECT_EQ(loaded.theirUnloadFlag, FB_TRUE);
}

// An error that the engine reports to the module during setup (here: a
// character set it refuses) is thrown inside the module as its exception and
// must come back to the engine as the call's status, not as an exception
// crossing into the engine.
TEST(UdrHost, AnErrorInSetupComesBackAsTheStatus) {
  LoadedModule loaded;
  ASSERT_NO_FATAL_FAILURE(loaded.Load());
  HostStatus status;
  Status wrapper(&status);
  HostContext context;
  HostRoutineMetadata metadata("PlnCtaMain", "LumidraUdr!PlnCtaMain");
  HostMetadataBuilder in({Declared("CODE")});
  HostMetadataBuilder out({Declared("RESULT")});
  in.RefuseCharSets("character set refused by the host");
  loaded.plugin.Functions().at("PlnCtaMain")->setup(&wrapper, &context, &metadata, &in, &out);
  EXPECT_NE(status.getState() & ::Firebird::IStatus::STATE_ERRORS, 0u);
  EXPECT_NE(status.Describe().find("character set refused by the host"), std::string::npos)
      << status.Describe();
  *loaded.myUnloadFlag = FB_TRUE;
  ::FreeLibrary(loaded.module);
}

}  // namespace
}  // namespace lumidra::udrhost
