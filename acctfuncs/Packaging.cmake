# Install rules and packages of the two modules, their SQL scripts and the
# README, all in the install component "Lumidra":
#   Linux:   a Debian package (cpack -G DEB) that puts libLumidra.so in the UDF
#            folder and libLumidraUdr.so in the plugins/udr folder of Debian's
#            Firebird 3, and the scripts under /usr/share/lumidra/sql;
#   Windows: a .zip (cpack -G ZIP) per architecture, lumidra-<version>-win32.zip
#            and -win64.zip, with Lumidra.dll, LumidraUdr.dll, sql/ and the README;
#            the DLLs signed when a key is given (cmake/CPackWindowsZip.cmake).
# `./x package` builds both.

# The version and the maintainer are those of the newest entry of
# debian/changelog, which the Debian package carries as Debian's checks ask.
# A new entry configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS debian/changelog)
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
  # Debian's Firebird 3 loads legacy external functions from its UDF folder
  # (fb_config --udfdir) and UDR modules from plugins/udr beside it (the
  # UDR_config path of its plugins.conf). Both are given relative to the
  # install prefix, which is /usr for the package.
  set(lumidra_fb_default lib/${CMAKE_LIBRARY_ARCHITECTURE}/firebird/3.0)
  find_program(LUMIDRA_FB_CONFIG fb_config)
  if(LUMIDRA_FB_CONFIG)
    execute_process(COMMAND ${LUMIDRA_FB_CONFIG} --udfdir OUTPUT_VARIABLE lumidra_udf_dir
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(lumidra_udf_dir MATCHES "^/usr/(.+)/UDF$")
      set(lumidra_fb_default ${CMAKE_MATCH_1})
    endif()
  endif()
  set(LUMIDRA_FIREBIRD_DIR ${lumidra_fb_default} CACHE STRING
    "Firebird 3's folder, relative to the install prefix (/usr for the Debian package)")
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
install(FILES sql/declare.sql sql/drop.sql sql/declare-udr.sql sql/drop-udr.sql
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
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  else()
    set(CPACK_SYSTEM_NAME win64)
  endif()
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
  # The folders the modules go into belong to Debian's Firebird 3 server.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS firebird3.0-server-core)
  set(CPACK_PACKAGE_DESCRIPTION
    "Legacy external functions (libLumidra.so, for UdfAccess) and UDR routines\n (libLumidraUdr.so) over dotted chart-of-accounts codes such as 1.01.003,\n with the SQL scripts that declare and drop them in /usr/share/lumidra/sql.")
endif()
include(CPack)
