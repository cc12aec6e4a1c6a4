# Cross build for 64-bit Windows (Debian's g++-mingw-w64-x86-64).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NV_MINGW_TRIPLET x86_64-w64-mingw32)
# The architecture's name in the Windows zips' names.
set(NV_WINDOWS_ZIP_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
