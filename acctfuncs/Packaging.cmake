# Install rules and packages of the two modules and their SQL scripts:
#   Linux:   one Debian package per Firebird version (cpack -G DEB, one
#            component each), lumidra-firebird3.0 and lumidra-firebird4.0,
#            whatever server the building machine has: the modules are the
#            same, each package puts them into the folders of its version's
#            server and depends on that server. Files:
#            lumidra-firebird<version>_<package version>_<arch>.deb. Each
#            holds libLumidra.so (UDF folder), libLumidraUdr.so (plugins/udr),
#            the SQL scripts (check.sql among them) in
#            /usr/share/lumidra-firebird<version>/sql and the developers'
#            README in its doc folder. They share no file, so both install
#            side by side where both servers are.
#   Windows: a .zip (cpack -G ZIP, component "Lumidra") per architecture,
#            lumidra-<version>-win32.zip and -win64.zip, with Lumidra.dll,
#            LumidraUdr.dll, sql/ (check.sql among them) and the DBA's
#            LEIA-ME.txt (windows/LEIA-ME.txt.in); the DLLs signed when a key
#            is given (cmake/CPackWindowsZip.cmake).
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

set(lumidra_sql_files sql/declare.sql sql/drop.sql sql/declare-udr.sql sql/drop-udr.sql
  ${LUMIDRA_CHECK_SQL})
set(CPACK_PACKAGE_VERSION ${LUMIDRA_VERSION})
set(CPACK_PACKAGE_VENDOR Norvale)
set(CPACK_PACKAGE_CONTACT "${LUMIDRA_MAINTAINER}")
# Installed files are stripped with CMAKE_STRIP: the host's for the Debian
# packages, MinGW's of the target's architecture for the zips (set by the
# MinGW toolchain files).
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(TARGETS Lumidra LumidraUdr RUNTIME DESTINATION . COMPONENT Lumidra)
  install(FILES ${lumidra_sql_files} DESTINATION sql COMPONENT Lumidra)
  # For the DBA of a Windows server, in Portuguese: Windows line ends for
  # Notepad, UTF-8, which Notepad recognises. It names the server's bitness
  # this zip is for.
  if(NV_WINDOWS_ZIP_ARCH STREQUAL win32)
    set(LUMIDRA_ZIP_BITS 32)
  else()
    set(LUMIDRA_ZIP_BITS 64)
  endif()
  configure_file(windows/LEIA-ME.txt.in ${CMAKE_CURRENT_BINARY_DIR}/LEIA-ME.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LEIA-ME.txt DESTINATION . COMPONENT Lumidra)
  # Only this component goes into the zips, whatever else the project installs.
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Lumidra;/")
  set(CPACK_PACKAGE_NAME lumidra)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Account-code SQL functions for Firebird (PlnCtaFormat, PlnCtaMain, PlnCtaRoot)")
  # One zip per architecture: a server loads only DLLs of its own bitness.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME ${NV_WINDOWS_ZIP_ARCH})
  # Both DLLs signed with Authenticode when ./x package is given a key.
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CPackWindowsZip.cmake)
  set(CPACK_NV_SIGN_FILES Lumidra.dll LumidraUdr.dll)
  set(CPACK_NV_SIGN_NAME Lumidra)
else()
  # Debian's own files of a package: the copyright in Debian's machine-readable
  # form, and the changelog compressed as policy asks (gzip -9n: no name and
  # no time stamp, so that rebuilds give the same bytes). The version has no
  # Debian revision (this is the makers' own package), so it is changelog.gz.
  set(lumidra_changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog
    OUTPUT_FILE ${lumidra_changelog_gz} COMMAND_ERROR_IS_FATAL ANY)

  # The Firebird versions packaged for. Per version, under the install prefix
  # (/usr for the packages), the folders of Debian's server of that version:
  #   lib/<arch>/firebird/<version>/plugins/udr   the UDR module: the default
  #       UDR_config path of Debian's plugins.conf
  #   lib/<arch>/firebird/<version>/UDF           the legacy module: Debian's
  #       UDF folder on 3.0; on 4.0, which has none, the package makes it, so
  #       that on either version `UdfAccess = Restrict UDF` (a folder of the
  #       server's root) allows exactly this folder
  # The names follow Debian's own for the server (firebird3.0-server-core):
  # the version the package is for is in its name, its file's name and the
  # first line of its description, and packages for two versions are two
  # packages, which apt never takes for an upgrade of one another.
  set(LUMIDRA_FIREBIRD_VERSIONS 3.0 4.0)
  set(CPACK_COMPONENTS_ALL "")
  foreach(fb_version IN LISTS LUMIDRA_FIREBIRD_VERSIONS)
    set(package lumidra-firebird${fb_version})
    set(fb_dir lib/${CMAKE_LIBRARY_ARCHITECTURE}/firebird/${fb_version})
    install(TARGETS Lumidra LIBRARY DESTINATION ${fb_dir}/UDF COMPONENT ${package})
    install(TARGETS LumidraUdr LIBRARY DESTINATION ${fb_dir}/plugins/udr COMPONENT ${package})
    install(FILES ${lumidra_sql_files} DESTINATION share/${package}/sql COMPONENT ${package})
    install(FILES debian/copyright ${lumidra_changelog_gz} README.md
      DESTINATION share/doc/${package} COMPONENT ${package})
    list(APPEND CPACK_COMPONENTS_ALL ${package})

    string(TOUPPER ${package} component)
    set(CPACK_DEBIAN_${component}_PACKAGE_NAME ${package})
    set(CPACK_DEBIAN_${component}_FILE_NAME DEB-DEFAULT)
    # The folders the modules go into belong to that version's server; from
    # Firebird 4 on, the server loads a legacy module only when it can load
    # libib_util.so, which Debian ships apart (libib-util).
    set(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS firebird${fb_version}-server-core)
    if(fb_version VERSION_GREATER_EQUAL 4.0)
      string(APPEND CPACK_DEBIAN_${component}_PACKAGE_DEPENDS ", libib-util")
    endif()
    # The package before the split, named lumidra, was for one server: it
    # goes when either of these is installed, which takes over its files.
    set(CPACK_DEBIAN_${component}_PACKAGE_CONFLICTS lumidra)
    set(CPACK_DEBIAN_${component}_PACKAGE_REPLACES lumidra)
    set(CPACK_DEBIAN_${component}_DESCRIPTION
      "Account-code SQL functions for Firebird ${fb_version} (PlnCtaFormat and others)\n\
Legacy external functions (libLumidra.so, for UdfAccess) and UDR\n\
routines (libLumidraUdr.so) over dotted chart-of-accounts codes such as\n\
1.01.003, for Debian's Firebird ${fb_version} server, with the SQL scripts\n\
that declare, drop and check them in /usr/share/${package}/sql.")
  endforeach()

  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
  set(CPACK_PACKAGE_NAME lumidra)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_SOURCE lumidra)
  set(CPACK_DEBIAN_PACKAGE_SECTION database)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
