#include "Errors.h"

#include <system_error>

#include "Utf8.h"

namespace platform::linux_detail {

std::string ReasonOf(int errorNumber) {
  return utf8::DisplayForm(std::error_code(errorNumber, std::generic_category()).message());
}

}  // namespace platform::linux_detail
