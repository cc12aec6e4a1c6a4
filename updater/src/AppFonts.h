// The window's fonts on machines without the Windows ones.
#pragma once

// Makes "Tahoma" and "Courier New" resolve to fonts with their metrics: Wine's
// Tahoma (fontconfig does not scan Wine's font folder) and Liberation Mono.
void InstallWindowFonts();
