// The end of the session on Linux: an X session manager asks the program
// through the toolkit, and the toolkit's answer is the whole refusal; no
// reason is shown anywhere.
#include "Platform.h"

namespace platform {

bool ShowSessionEndBlockReason(void*, std::string_view) { return true; }

void ClearSessionEndBlockReason(void*) {}

}  // namespace platform
