# Cross build for 32-bit Windows (Debian's g++-mingw-w64-i686), for the
# 32-bit database servers that load Lumidra's DLLs. Its programs run under
# Debian's wine32.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(NV_MINGW_TRIPLET i686-w64-mingw32)
# The architecture's name in the Windows zips' names.
set(NV_WINDOWS_ZIP_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
