#!/bin/sh
# ./x package: Lumidra's Debian packages, one per Firebird version
# (lumidra-firebird3.0_<version>_amd64.deb and lumidra-firebird4.0_..., from
# the ci build, whatever Firebird this machine has) and Windows zips
# (lumidra-<version>-win64.zip from the mingw build, -win32.zip from the
# mingw32 build), and the updater's zip (pravex-<version>-win64.zip from the
# mingw build, with the static Qt for Windows of scripts/qt-mingw.sh), all
# written to build/packages/, with SHA256SUMS over all of them
# (scripts/package-sums.sh). The artefacts of an earlier run are removed
# first, so that the checksums list only this run's.
#
# With a code-signing key in the environment, the Windows programs and DLLs
# are signed with Authenticode (osslsigncode) before they go into the zips
# (cmake/CPackWindowsZip.cmake):
#   NV_SIGN_PKCS12         the certificate and its key, a PKCS#12 file
#   NV_SIGN_PASSWORD_FILE  a file holding its password, which only osslsigncode reads
#   NV_SIGN_TIMESTAMP_URL  optional: an RFC 3161 time-stamp server
# NV_QT_MINGW_PREFIX, when set, names the static Qt for Windows to use instead
# of the one scripts/qt-mingw.sh builds.
set -eu
cd "$(dirname "$0")/.."
out=$(pwd)/build/packages

# Said before anything is built, so that a key that cannot be used stops the
# run at once.
if [ -n "${NV_SIGN_PKCS12:-}" ]; then
  for variable in NV_SIGN_PKCS12 NV_SIGN_PASSWORD_FILE; do
    file=$(eval "printf '%s' \"\${$variable:-}\"")
    [ -f "$file" ] || { echo "package: $variable names no file: '$file'" >&2; exit 1; }
  done
  command -v osslsigncode >/dev/null || { echo "package: osslsigncode is not installed" >&2; exit 1; }
  echo "==> signing Pravex.exe and the Lumidra DLLs with $NV_SIGN_PKCS12${NV_SIGN_TIMESTAMP_URL:+, time-stamped by $NV_SIGN_TIMESTAMP_URL}"
else
  echo "==> unsigned: no code-signing key given (NV_SIGN_PKCS12); Pravex.exe and the Lumidra DLLs are not signed"
fi

qt=${NV_QT_MINGW_PREFIX:-}
if [ -z "$qt" ]; then
  scripts/qt-mingw.sh
  qt=$(scripts/qt-mingw.sh --prefix)
fi

mkdir -p "$out"
rm -f "$out"/*.deb "$out"/*.zip "$out/SHA256SUMS"
for preset in ci mingw mingw32; do
  echo "==> $preset"
  if [ "$preset" = mingw ]; then
    cmake --preset mingw -DNV_QT_MINGW_PREFIX="$qt" >/dev/null
    cmake --build --preset mingw --target Lumidra LumidraUdr LumidraCheckSql Pravex
  else
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target Lumidra LumidraUdr LumidraCheckSql
  fi
  (cd "build/$preset" && cpack -B "$out" >/dev/null)
done
(cd build/mingw && cpack --config CPackConfig-Pravex.cmake -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
scripts/package-sums.sh "$out"
ls -l "$out"
