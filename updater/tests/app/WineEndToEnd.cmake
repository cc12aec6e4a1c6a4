# Pravex.exe as a user on Windows runs it, under Wine: its import table and
# version resource, read on the build machine, and whole runs of the real
# program in a Wine prefix of its own, under an Xvfb of its own.

add_test(NAME pravex.exe.imports
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_exe.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:Pravex> ${PRAVEX_VERSION})

# A second Windows program that holds a file of the installation open.
add_executable(pravex_hold_file HoldFile.cpp)
target_link_options(pravex_hold_file PRIVATE -municode)

# Another that says which window is in the foreground, for the second start.
add_executable(pravex_foreground_probe ForegroundProbe.cpp)
target_link_options(pravex_foreground_probe PRIVATE -municode)

# And one that reads a program's exit code as Windows gives it: under Wine
# the Unix status of a program's process is not always that code (see the
# program's own comment).
add_executable(pravex_exit_code_probe ExitCodeProbe.cpp)
target_link_options(pravex_exit_code_probe PRIVATE -municode)

add_test(NAME pravex_wine_e2e
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine-e2e.sh $<TARGET_FILE:Pravex>
          $<TARGET_FILE:pravex_hold_file> $<TARGET_FILE:pravex_foreground_probe>
          ${NV_WINE64} ${NV_WINESERVER}
          ${CMAKE_BINARY_DIR}/wine-e2e ${CMAKE_BINARY_DIR}/wine-e2e-screenshots
          $<TARGET_FILE:GeraSHA256SUMS> $<TARGET_FILE:pravex_exit_code_probe>)
# Its many whole runs take minutes on a loaded machine: the timeout only ends
# one that never would.
set_tests_properties(pravex_wine_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)

# The release artefact, pravex-<version>-win64.zip, built with cpack from this
# build: its files, LEIA-ME.txt's form and the checksums. cpack runs one at a
# time on a build: each writes the build's install manifest.
add_test(NAME pravex.zip
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_zip.sh ${CMAKE_BINARY_DIR} ${PRAVEX_VERSION}
          $<TARGET_FILE:Pravex> win64)
set_tests_properties(pravex.zip PROPERTIES RESOURCE_LOCK cpack)

# The Pravex.exe that the signing test (package.signing) signed: the same
# checks of its tables and headers (the signature must keep the flags and
# leave a valid checksum), and a run under Wine.
add_test(NAME pravex.exe.signed
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_exe.sh ${CMAKE_OBJDUMP}
          ${CMAKE_BINARY_DIR}/signed/Pravex.exe ${PRAVEX_VERSION})
set_tests_properties(pravex.exe.signed PROPERTIES FIXTURES_REQUIRED SignedZips SKIP_RETURN_CODE 77)

add_test(NAME pravex_wine_signed
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine-signed.sh ${CMAKE_BINARY_DIR}/signed/Pravex.exe
          ${NV_WINE64} ${NV_WINESERVER} ${CMAKE_BINARY_DIR}/wine-signed
          $<TARGET_FILE:pravex_exit_code_probe>)
set_tests_properties(pravex_wine_signed PROPERTIES
  FIXTURES_REQUIRED SignedZips SKIP_RETURN_CODE 77 TIMEOUT 600)

# The end of the session asked for during a run and after it (wineboot
# --end-session): refused while the run goes on, accepted once it has ended;
# and forced during a run, Windows' messages sent by another Windows program.
add_executable(pravex_session_end SessionEndSender.cpp)
target_link_options(pravex_session_end PRIVATE -municode)
add_test(NAME pravex_wine_session_end
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine-session-end.sh $<TARGET_FILE:Pravex>
          $<TARGET_FILE:pravex_session_end> ${NV_WINE64} ${NV_WINESERVER} ${CMAKE_BINARY_DIR}/wine-session-end
          ${CMAKE_BINARY_DIR}/wine-session-end-screenshots)
set_tests_properties(pravex_wine_session_end PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)

# A release share that stops answering for 12 s mid-copy (a FUSE folder as
# drive D:): IsHungAppWindow, asked from another Windows program, must never
# say yes of the window. Skips where FUSE is missing or may not mount, also
# under CI=true.
add_executable(pravex_hung_probe HungProbe.cpp)
target_link_options(pravex_hung_probe PRIVATE -municode)
add_test(NAME pravex_wine_hung
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine-hung.sh $<TARGET_FILE:Pravex>
          $<TARGET_FILE:pravex_hung_probe> ${NV_WINE64} ${NV_WINESERVER}
          ${CMAKE_BINARY_DIR}/wine-hung $<TARGET_FILE:pravex_exit_code_probe>)
set_tests_properties(pravex_wine_hung PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
