# The last step of a Windows zip before CPack compresses it (one of its
# CPACK_PRE_BUILD_SCRIPTS): the zip's folder is laid out and its programs
# stripped; here they are signed, so that the signature covers the bytes
# that ship (a strip after a signature would break it). The checksums of the
# zips are written beside them by ./x package (scripts/package-sums.sh), not
# inside: a list inside a zip cannot vouch for the zip.
#
# From the CPack configuration of the zip:
#   CPACK_NV_SIGN_FILES  the programs and DLLs to sign, relative to the zip's folder
#   CPACK_NV_SIGN_NAME   the name the signature carries, which Windows shows
#                        when it asks whether to run the program
# From the environment of the packaging, never from the build's cache, so
# that nothing of the key is stored in the build:
#   NV_SIGN_PKCS12         the code-signing certificate and its key (PKCS#12);
#                          unset or empty: the files stay unsigned
#   NV_SIGN_PASSWORD_FILE  a file holding the PKCS#12 file's password
#   NV_SIGN_TIMESTAMP_URL  optional: an RFC 3161 time-stamp server
# The password is never read here: osslsigncode gets the name of its file
# (-readpass), so that it is on no command line and in no output.
set(folder ${CPACK_TEMPORARY_DIRECTORY})

function(nv_sign file)
  set(signed ${file}.signed)
  file(REMOVE ${signed})
  set(timestamp "")
  if(NOT "$ENV{NV_SIGN_TIMESTAMP_URL}" STREQUAL "")
    set(timestamp -ts "$ENV{NV_SIGN_TIMESTAMP_URL}")
  endif()
  # osslsigncode as the PATH finds it.
  execute_process(
    COMMAND osslsigncode sign -pkcs12 "$ENV{NV_SIGN_PKCS12}" -readpass "$ENV{NV_SIGN_PASSWORD_FILE}"
            -h sha256 -n "${CPACK_NV_SIGN_NAME}" ${timestamp} -in ${file} -out ${signed}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    file(REMOVE ${signed})
    message(FATAL_ERROR "osslsigncode could not sign ${file} (${status}):\n${output}")
  endif()
  file(RENAME ${signed} ${file})
endfunction()

if(NOT "$ENV{NV_SIGN_PKCS12}" STREQUAL "")
  foreach(variable NV_SIGN_PKCS12 NV_SIGN_PASSWORD_FILE)
    if(NOT EXISTS "$ENV{${variable}}" OR IS_DIRECTORY "$ENV{${variable}}")
      message(FATAL_ERROR "${variable} names no file: '$ENV{${variable}}'")
    endif()
  endforeach()
  foreach(name IN LISTS CPACK_NV_SIGN_FILES)
    nv_sign(${folder}/${name})
    message(STATUS "${name}: signed")
  endforeach()
endif()
