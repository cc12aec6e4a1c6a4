// The rest of the engine's side that a UDR module sees: the plugin object
// through which the module's entry point registers its routines, the context
// of a call, and the metadata of a declared routine. What the module may ask
// of them beyond that is recorded as unexpected, for the test to report.
#pragma once

#include <firebird/Interface.h>

#include <map>
#include <string>
#include <vector>

#include "HostMessage.h"

namespace lumidra::udrhost {

using Status = ::Firebird::CheckStatusWrapper;

class HostPlugin : public ::Firebird::IUdrPluginImpl<HostPlugin, Status> {
 public:
  const std::map<std::string, ::Firebird::IUdrFunctionFactory*>& Functions() const {
    return functions_;
  }
  const std::vector<std::string>& Unexpected() const { return unexpected_; }

  // The engine's master interface is not played: the module never calls it.
  ::Firebird::IMaster* getMaster() {
    unexpected_.push_back("IUdrPlugin::getMaster");
    return nullptr;
  }
  void registerFunction(Status*, const char* name, ::Firebird::IUdrFunctionFactory* factory) {
    functions_[name] = factory;
  }
  void registerProcedure(Status*, const char* name, ::Firebird::IUdrProcedureFactory*) {
    unexpected_.push_back(std::string("registerProcedure ") + name);
  }
  void registerTrigger(Status*, const char* name, ::Firebird::IUdrTriggerFactory*) {
    unexpected_.push_back(std::string("registerTrigger ") + name);
  }

 private:
  std::map<std::string, ::Firebird::IUdrFunctionFactory*> functions_;
  std::vector<std::string> unexpected_;
};

// One attachment's context. The routine's constructor keeps the engine's
// master from it; anything else it asks for is unexpected.
class HostContext : public ::Firebird::IExternalContextImpl<HostContext, Status> {
 public:
  const std::vector<std::string>& Unexpected() const { return unexpected_; }

  ::Firebird::IMaster* getMaster() { return nullptr; }
  ::Firebird::IExternalEngine* getEngine(Status*) { return Unexpected("getEngine"); }
  ::Firebird::IAttachment* getAttachment(Status*) { return Unexpected("getAttachment"); }
  ::Firebird::ITransaction* getTransaction(Status*) { return Unexpected("getTransaction"); }
  const char* getUserName() { return Unexpected("getUserName"); }
  const char* getDatabaseName() { return Unexpected("getDatabaseName"); }
  const char* getClientCharSet() { return Unexpected("getClientCharSet"); }
  int obtainInfoCode() {
    unexpected_.push_back("obtainInfoCode");
    return 0;
  }
  void* getInfo(int) { return Unexpected("getInfo"); }
  void* setInfo(int, void*) { return Unexpected("setInfo"); }

 private:
  struct Null {
    template <typename T>
    operator T*() const {
      return nullptr;
    }
  };
  Null Unexpected(const char* name) {
    unexpected_.push_back(std::string("IExternalContext::") + name);
    return {};
  }
  std::vector<std::string> unexpected_;
};

// A function as CREATE FUNCTION declares it: its name, the module's entry
// point and its parameters. The module reads none of it; it is there as the
// engine passes it.
class HostRoutineMetadata : public ::Firebird::IRoutineMetadataImpl<HostRoutineMetadata, Status> {
 public:
  HostRoutineMetadata(std::string name, std::string entryPoint)
      : name_(std::move(name)), entryPoint_(std::move(entryPoint)) {}

  const char* getPackage(Status*) const { return nullptr; }
  const char* getName(Status*) const { return name_.c_str(); }
  const char* getEntryPoint(Status*) const { return entryPoint_.c_str(); }
  const char* getBody(Status*) const { return nullptr; }
  ::Firebird::IMessageMetadata* getInputMetadata(Status*) const { return nullptr; }
  ::Firebird::IMessageMetadata* getOutputMetadata(Status*) const { return nullptr; }
  ::Firebird::IMessageMetadata* getTriggerMetadata(Status*) const { return nullptr; }
  const char* getTriggerTable(Status*) const { return nullptr; }
  unsigned getTriggerType(Status*) const { return 0; }

 private:
  std::string name_;
  std::string entryPoint_;
};

}  // namespace lumidra::udrhost
