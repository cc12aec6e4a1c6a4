# Install rules and packages of the two modules, their SQL scripts and the
# README, all in the install component "Lumidra":
#   Linux:   a Debian package (cpack -G DEB) that puts libLumidra.so in the UDF
#            folder and libLumidraUdr.so in the plugins/udr folder of the
#            Firebird server installed here (3.0 on Debian 12, 4.0 on 13), and
#            the scripts (check.sql among them) under /usr/share/lumidra/sql;
#   Windows: a .zip (cpack -G ZIP) per architecture, lumidra-<version>-win32.zip
#            and -win64.zip, with Lumidra.dll, LumidraUdr.dll, sql/ (check.sql
#            among them) and the README;
#            the DLLs signed when a key is given (cmake/CPackWindowsZip.cmake).
# `./x package` builds both.

# The version and the maintainer are those of the newest entry of
# debian/changelog, which the Debian package carries as Debian's checks ask.
# A new entry configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS debian/changelog)
include(${CMAKE_CURRENT_LIST_DIR}/cmake/FirebirdServerVersion.cmake)
file(STRINGS debian/changelog lumidra_changelog_head LIMIT_COUNT 1)
file(STRINGS debian/changelog lumidra_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT lumidra_changelog_head MATCHES "^lumidra \\(([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog: the newest entry is not 'lumidra (VERSION) ...'")
endif()
set(LUMIDRA_VERSION ${CMAKE_MATCH_1})
if(NOT lumidra_changelog_trailer MATCHES "^ -- ([^<>]+ <[^<>@]+@[^<>]+>)  ")
  message(FATAL_ERROR "debian/changelog: no ' -- Name <address>  date' line")
endif()
set(LUMIDRA_MAINTAINER ${CMAKE_MATCH_1})

if(WIN32)
  install(TARGETS Lumidra LumidraUdr RUNTIME DESTINATION . COMPONENT Lumidra)
  set(lumidra_sql_dir sql)
  set(lumidra_doc_dir .)
else()
  # The modules go into the folders of the Firebird server that is installed
  # here, of the version its Debian package names (firebird3.0-server-core on
  # Debian 12, firebird4.0-server-core on Debian 13), or of the version given
  # as LUMIDRA_FIREBIRD_VERSION:
  #   lib/<arch>/firebird/<version>/plugins/udr   the UDR module: the default
  #       UDR_config path of Debian's plugins.conf
  #   lib/<arch>/firebird/<version>/UDF           the legacy module: Debian's
  #       UDF folder on 3.0; on 4.0, which has none, the package makes it, so
  #       that on either version `UdfAccess = Restrict UDF` (a folder of the
  #       server's root) allows exactly this folder
  # Both are given relative to the install prefix, which is /usr for the
  # package. fb_config cannot tell: it is the client's, and on Debian 13 its
  # --udfdir prints its usage.
  set(LUMIDRA_FIREBIRD_VERSION "" CACHE STRING
    "Firebird version to package for (e.g. 4.0); empty: the installed server's")
  set(lumidra_fb_version "${LUMIDRA_FIREBIRD_VERSION}")
  if(lumidra_fb_version STREQUAL "")
    lumidra_firebird_server_version(lumidra_fb_version)
  elseif(NOT lumidra_fb_version MATCHES "^[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "LUMIDRA_FIREBIRD_VERSION is '${lumidra_fb_version}': give MAJOR.MINOR, e.g. 4.0")
  endif()
  set(LUMIDRA_FIREBIRD_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/firebird/${lumidra_fb_version})
  install(TARGETS Lumidra LIBRARY DESTINATION ${LUMIDRA_FIREBIRD_DIR}/UDF COMPONENT Lumidra)
  install(TARGETS LumidraUdr LIBRARY DESTINATION ${LUMIDRA_FIREBIRD_DIR}/plugins/udr COMPONENT Lumidra)
  set(lumidra_sql_dir share/lumidra/sql)
  set(lumidra_doc_dir share/doc/lumidra)
  # Debian's own files of a package: the copyright in Debian's machine-readable
  # form, and the changelog compressed as policy asks (gzip -9n: no name and
  # no time stamp, so that rebuilds give the same bytes). The version has no
  # Debian revision (this is the makers' own package), so it is changelog.gz.
  set(lumidra_changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog
    OUTPUT_FILE ${lumidra_changelog_gz} COMMAND_ERROR_IS_FATAL ANY)
  install(FILES debian/copyright ${lumidra_changelog_gz}
    DESTINATION ${lumidra_doc_dir} COMPONENT Lumidra)
endif()
install(FILES sql/declare.sql sql/drop.sql sql/declare-udr.sql sql/drop-udr.sql ${LUMIDRA_CHECK_SQL}
  DESTINATION ${lumidra_sql_dir} COMPONENT Lumidra)
install(FILES README.md DESTINATION ${lumidra_doc_dir} COMPONENT Lumidra)

# Only this component goes into the packages, whatever else the project installs.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Lumidra;/")
set(CPACK_PACKAGE_NAME lumidra)
set(CPACK_PACKAGE_VERSION ${LUMIDRA_VERSION})
set(CPACK_PACKAGE_VENDOR Norvale)
set(CPACK_PACKAGE_CONTACT "${LUMIDRA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Account-code SQL functions for Firebird (PlnCtaFormat, PlnCtaMain, PlnCtaRoot)")
# Installed files are stripped with CMAKE_STRIP: the host's for the Debian
# package, MinGW's of the target's architecture for the zips (set by the
# MinGW toolchain files).
set(CPACK_STRIP_FILES ON)
if(WIN32)
  # One zip per architecture: a server loads only DLLs of its own bitness.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME ${NV_WINDOWS_ZIP_ARCH})
  # Both DLLs signed with Authenticode when ./x package is given a key.
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CPackWindowsZip.cmake)
  set(CPACK_NV_SIGN_FILES Lumidra.dll LumidraUdr.dll)
  set(CPACK_NV_SIGN_NAME Lumidra)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION database)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The folders the modules go into belong to that version's server; from
  # Firebird 4 on, the server loads a legacy module only when it can load
  # libib_util.so, which Debian ships apart (libib-util).
  set(CPACK_DEBIAN_PACKAGE_DEPENDS firebird${lumidra_fb_version}-server-core)
  if(lumidra_fb_version VERSION_GREATER_EQUAL 4.0)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libib-util")
  endif()
  set(CPACK_PACKAGE_DESCRIPTION
    "Legacy external functions (libLumidra.so, for UdfAccess) and UDR routines\n (libLumidraUdr.so) over dotted chart-of-accounts codes such as 1.01.003,\n with the SQL scripts that declare and drop them in /usr/share/lumidra/sql.")
endif()
include(CPack)
