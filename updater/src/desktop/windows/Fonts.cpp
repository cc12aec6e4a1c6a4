// The window's fonts on Windows: Tahoma and Courier New are the system's
// own, so there is nothing to install or substitute.
#include "Desktop.h"

void InstallWindowFonts() {}
