# googletest for the Windows cross build: Debian ships it as sources only
# (package googletest, /usr/src/googletest), so it is built here for the
# target, once per build tree, with the targets that CMake's own FindGTest
# offers: GTest::gtest, GTest::gtest_main, GTest::gmock, GTest::gmock_main and
# the older GTest::GTest and GTest::Main.
set(NV_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "googletest sources to build for the target")

if(NOT TARGET GTest::gtest)
  if(NOT EXISTS ${NV_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "googletest sources not found in ${NV_GOOGLETEST_SOURCE_DIR} (Debian package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${NV_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

  add_library(GTest::GTest INTERFACE IMPORTED GLOBAL)
  target_link_libraries(GTest::GTest INTERFACE gtest)
  add_library(GTest::Main INTERFACE IMPORTED GLOBAL)
  target_link_libraries(GTest::Main INTERFACE gtest_main)
endif()

set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
set(GTEST_INCLUDE_DIRS ${NV_GOOGLETEST_SOURCE_DIR}/googletest/include)
set(GTEST_LIBRARIES GTest::gtest)
set(GTEST_MAIN_LIBRARIES GTest::gtest_main)
set(GTEST_BOTH_LIBRARIES GTest::gtest GTest::gtest_main)
