# Runs the tests of the Windows cross build under Wine.
#
# Included by the MinGW toolchain at the end of the top-level project() call,
# before any target exists, so that every test program gets the Wine wrapper
# as its CROSSCOMPILING_EMULATOR (CTest, and gtest discovery at build time,
# run the .exe through it).
#
# At the end of the configure step, when testing is on, it
#  - creates the build's private Wine prefix (build/<preset>/wine) once, so
#    that no test discovery during the build pays for it (it takes several
#    seconds, more than gtest's discovery timeout);
#  - adds the CTest fixture `Wine`: test wine.start starts a Wine server and
#    holds Wine's desktop open before the tests, and wine.stop stops both
#    after them, so that a test costs a fraction of a second instead of
#    seconds and no test's output is held open by Wine's explorer;
#  - makes every test that gtest discovers require that fixture. A test added
#    with add_test that runs a Windows program sets
#    FIXTURES_REQUIRED Wine and SKIP_RETURN_CODE 77 itself.
#
# A machine whose kernel starts no 32-bit programs (IA-32 emulation left out
# or switched off) cannot run 32-bit Wine. The 32-bit build then still builds
# and checks everything that needs no Windows process, and in place of the
# Windows programs' tests there is one skipped test, wine.unavailable, that
# says why.
include_guard(GLOBAL)

get_property(_nv_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(_nv_in_try_compile OR NOT CMAKE_CROSSCOMPILING OR NOT WIN32)
  return()
endif()

# Debian's wine64 and wine32 keep their binaries off the PATH. 32-bit programs
# run with wine32's loader; the prefix it creates serves both architectures.
find_program(NV_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(NV_WINESERVER wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  find_program(NV_WINE32 wine PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
  set(NV_WINE ${NV_WINE32})
else()
  set(NV_WINE ${NV_WINE64})
endif()

set(NV_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(NV_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${NV_WINE_RUN}
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

# Wine's loader is a program of its architecture: it starts, or the kernel
# refuses it ("Exec format error").
execute_process(COMMAND ${NV_WINE} --version RESULT_VARIABLE _nv_wine_result
  OUTPUT_QUIET ERROR_QUIET)
if(_nv_wine_result EQUAL 0)
  set(NV_WINE_UNAVAILABLE "")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NV_WINE_RUN})
else()
  set(NV_WINE_UNAVAILABLE "${NV_WINE} does not start on this machine (${_nv_wine_result}): its kernel runs no ${CMAKE_SYSTEM_PROCESSOR} programs")
  message(WARNING "The Windows programs' tests are skipped: ${NV_WINE_UNAVAILABLE}")
  # Stands in for Wine: lists no tests to gtest's discovery, and skips
  # every other run.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-unavailable.sh)
endif()

# Puts the tests that gtest discovers in `dir` and in its subdirectories into
# the Wine fixture. gtest adds those tests when CTest reads the directory and
# keeps their names in <target>_TESTS; the script written here is read by
# CTest right after gtest's own, so it finds them there.
function(_nv_wine_fixture_for_discovered_tests dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(script "")
  foreach(target IN LISTS targets)
    get_property(discovered TARGET ${target} PROPERTY CTEST_DISCOVERED_TEST_COUNTER SET)
    if(discovered)
      string(APPEND script
        "if(${target}_TESTS)\n"
        "  set_tests_properties(\${${target}_TESTS} PROPERTIES FIXTURES_REQUIRED Wine)\n"
        "endif()\n")
    endif()
  endforeach()
  if(script)
    get_property(binary_dir DIRECTORY ${dir} PROPERTY BINARY_DIR)
    file(WRITE ${binary_dir}/wine_fixture.cmake "${script}")
    set_property(DIRECTORY ${dir} APPEND PROPERTY TEST_INCLUDE_FILES ${binary_dir}/wine_fixture.cmake)
  endif()

  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _nv_wine_fixture_for_discovered_tests(${sub})
  endforeach()
endfunction()

function(_nv_wine_tests_finish)
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(NV_WINE_UNAVAILABLE)
    add_test(NAME wine.unavailable COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${NV_WINE_UNAVAILABLE})
    set_tests_properties(wine.unavailable PROPERTIES SKIP_RETURN_CODE 77)
    return()
  endif()
  if(NOT EXISTS ${NV_WINE_PREFIX}/system.reg)
    message(STATUS "Creating the Wine prefix ${NV_WINE_PREFIX}")
    execute_process(COMMAND ${NV_WINE_RUN} --start COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${NV_WINE_RUN} --stop)
  endif()

  # Wine's desktop, held open from wine.start to wine.stop (see the holder).
  add_executable(wine_desktop_holder ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WineDesktopHolder.cpp)
  target_link_libraries(wine_desktop_holder PRIVATE user32)
  add_test(NAME wine.start COMMAND ${NV_WINE_RUN} --start $<TARGET_FILE:wine_desktop_holder>)
  add_test(NAME wine.stop COMMAND ${NV_WINE_RUN} --stop)
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP Wine)
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP Wine)
  _nv_wine_fixture_for_discovered_tests(${CMAKE_SOURCE_DIR})
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _nv_wine_tests_finish)
