#include "HostStatus.h"

namespace lumidra::udrhost {

// A status vector is a list of (kind, value) pairs ended by isc_arg_end;
// isc_arg_cstring takes two values (length, pointer).
unsigned HostStatus::Length(const intptr_t* value) {
  unsigned n = 0;
  while (value[n] != isc_arg_end) n += value[n] == isc_arg_cstring ? 3 : 2;
  return n;
}

std::vector<intptr_t> HostStatus::Copy(unsigned length, const intptr_t* value) {
  std::vector<intptr_t> copy(value, value + length);
  copy.push_back(isc_arg_end);
  if (copy.size() < 3) return Empty();
  return copy;
}

std::string HostStatus::Describe() const {
  std::string text;
  for (std::size_t i = 0; i + 1 < errors_.size() && errors_[i] != isc_arg_end; i += 2) {
    if (errors_[i] == isc_arg_string || errors_[i] == isc_arg_interpreted) {
      text += reinterpret_cast<const char*>(errors_[i + 1]);
      text += "; ";
    } else if (errors_[i] == isc_arg_cstring) {
      ++i;
    } else {
      text += "code " + std::to_string(errors_[i + 1]) + "; ";
    }
  }
  return text;
}

}  // namespace lumidra::udrhost
