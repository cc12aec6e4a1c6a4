// The engine's side of a status: the error and warning vectors a routine's
// call leaves for the engine to read.
#pragma once

#include <firebird/Interface.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lumidra::udrhost {

class HostStatus : public ::Firebird::IStatusImpl<HostStatus, ::Firebird::CheckStatusWrapper> {
 public:
  HostStatus() { init(); }

  // Only a clone (an exception's copy of the status) is disposed of.
  void dispose() {
    if (cloned_) delete this;
  }
  void init() {
    errors_ = Empty();
    warnings_ = Empty();
  }
  unsigned getState() const {
    return (HasEntries(errors_) ? STATE_ERRORS : 0u) |
           (HasEntries(warnings_) ? STATE_WARNINGS : 0u);
  }
  void setErrors2(unsigned length, const intptr_t* value) { errors_ = Copy(length, value); }
  void setWarnings2(unsigned length, const intptr_t* value) { warnings_ = Copy(length, value); }
  void setErrors(const intptr_t* value) { errors_ = Copy(Length(value), value); }
  void setWarnings(const intptr_t* value) { warnings_ = Copy(Length(value), value); }
  const intptr_t* getErrors() const { return errors_.data(); }
  const intptr_t* getWarnings() const { return warnings_.data(); }
  ::Firebird::IStatus* clone() const {
    auto* copy = new HostStatus(*this);
    copy->cloned_ = true;
    return copy;
  }

  // The error vector as text, for a test's message: its string arguments.
  std::string Describe() const;

 private:
  static std::vector<intptr_t> Empty() { return {isc_arg_gds, 0, isc_arg_end}; }
  static bool HasEntries(const std::vector<intptr_t>& v) { return v.size() > 2 && v[1] != 0; }
  static unsigned Length(const intptr_t* value);
  static std::vector<intptr_t> Copy(unsigned length, const intptr_t* value);

  std::vector<intptr_t> errors_;
  std::vector<intptr_t> warnings_;
  bool cloned_ = false;
};

}  // namespace lumidra::udrhost
