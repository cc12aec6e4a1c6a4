# The version (MAJOR.MINOR) of the Firebird server that the package manager
# says is installed: the one Debian package firebird<version>-server-core in
# state "installed" (firebird3.0-server-core on Debian 12,
# firebird4.0-server-core on Debian 13). None, or more than one, is an error:
# a package built for a guessed version would put its modules where the
# server never looks.
#
#   lumidra_firebird_server_version(VAR [ADMINDIR])
#       sets VAR; ADMINDIR is the dpkg database to read (default: this
#       machine's)
#   cmake [-DADMINDIR=DIR] -P FirebirdServerVersion.cmake
#       prints the version, for the tests that read other databases
function(lumidra_firebird_server_version var)
  set(admindir "")
  if(ARGC GREATER 1 AND NOT ARGV1 STREQUAL "")
    set(admindir "--admindir=${ARGV1}")
  endif()
  execute_process(
    COMMAND dpkg-query ${admindir} -W "-f=\${Package} \${db:Status-Status}\n" "firebird*-server-core"
    OUTPUT_VARIABLE packages ERROR_QUIET)
  string(REGEX MATCHALL "firebird[0-9]+\\.[0-9]+-server-core installed" servers "${packages}")
  list(LENGTH servers count)
  string(REPLACE " installed" "" servers "${servers}")
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "Lumidra's package: cannot tell the Firebird server's version: "
      "${count} Debian packages firebird<version>-server-core are installed here "
      "(${servers}). Install one, or give the version: -DLUMIDRA_FIREBIRD_VERSION=4.0")
  endif()
  string(REGEX MATCH "[0-9]+\\.[0-9]+" version "${servers}")
  set(${var} ${version} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  lumidra_firebird_server_version(version "${ADMINDIR}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${version}")
endif()
