# The updater's release artefact, pravex-<version>-win64.zip, built by cpack
# with its own configuration (CPackConfig-Pravex.cmake in the build folder;
# Lumidra's zip has the build's CPackConfig.cmake):
#   Pravex.exe   as built (linked stripped), signed when ./x package is given a key
#   GeraSHA256SUMS.exe  the maker's program that writes a release's SHA256SUMS
#                (updater/sums), signed as Pravex.exe is
#   LEIA-ME.txt  for the software house's IT and the shop: how to lay out a
#                release, what a run changes, the log, the exit statuses
# No list of checksums inside: unpacked into a release folder, a SHA256SUMS
# would become that release's manifest. `./x package` builds the zip and
# writes its checksum beside it; cmake/CPackWindowsZip.cmake signs the two programs.
install(TARGETS Pravex GeraSHA256SUMS RUNTIME DESTINATION . COMPONENT Pravex)
# Windows line ends, for Notepad; UTF-8, which Notepad recognises.
configure_file(LEIA-ME.txt.in ${CMAKE_CURRENT_BINARY_DIR}/LEIA-ME.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LEIA-ME.txt DESTINATION . COMPONENT Pravex)

set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackConfig-Pravex.cmake)
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackSourceConfig-Pravex.cmake)
# Only this component goes into the zip.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Pravex;/")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pravex)
set(CPACK_PACKAGE_VERSION ${PRAVEX_VERSION})
set(CPACK_PACKAGE_VENDOR Norvale)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pravex, the installation updater of the Norvale systems")
set(CPACK_SYSTEM_NAME ${NV_WINDOWS_ZIP_ARCH})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CPackWindowsZip.cmake)
set(CPACK_NV_SIGN_FILES Pravex.exe GeraSHA256SUMS.exe)
set(CPACK_NV_SIGN_NAME Pravex)
# Lumidra's include(CPack) is in a directory of its own, whose variables
# (its guard among them) this directory does not see.
include(CPack)
