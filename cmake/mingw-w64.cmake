# Cross build for Windows with Debian's MinGW-w64, shared by the toolchain
# files of the two architectures (mingw-w64-x86_64.cmake, g++-mingw-w64-x86-64;
# mingw-w64-i686.cmake, g++-mingw-w64-i686), which set CMAKE_SYSTEM_PROCESSOR
# and NV_MINGW_TRIPLET before including it. The static Qt for Windows is built
# with it too (scripts/qt-mingw/build.sh), with NV_MINGW_TOOLCHAIN_ONLY set:
# the compilers and search paths without this project's test set-up.
#
# The -posix compiler variants are used because the default win32-threads
# variant of GCC 12 has no std::thread or std::mutex. Everything links
# statically, so that a program or DLL needs none of MinGW's runtime DLLs
# beside it. The tests run under Wine (see WineTests.cmake).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER   ${NV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${NV_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP      ${NV_MINGW_TRIPLET}-objdump CACHE FILEPATH "objdump for the target")
# CMake cannot tell the binutils prefix from the -posix compiler names, and
# the host's strip would be used for the packages' DLLs (and the host's ar and
# ranlib for the static libraries).
set(CMAKE_STRIP        ${NV_MINGW_TRIPLET}-strip CACHE FILEPATH "strip for the target")
set(CMAKE_AR           ${NV_MINGW_TRIPLET}-ar CACHE FILEPATH "ar for the target")
set(CMAKE_RANLIB       ${NV_MINGW_TRIPLET}-ranlib CACHE FILEPATH "ranlib for the target")

set(CMAKE_FIND_ROOT_PATH /usr/${NV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# CMake's test projects (try_compile) read this file again: they are told too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NV_MINGW_TOOLCHAIN_ONLY)
if(NV_MINGW_TOOLCHAIN_ONLY)
  return()
endif()

# Modules that stand in for host-only packages in this build: FindGTest.cmake
# builds googletest for the target from Debian's sources.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/mingw)

# Tests run under Wine: the fixture and the emulator come with the project.
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/WineTests.cmake)
