#!/bin/sh
# Configures and builds one CMake preset; the arguments after the preset go
# to cmake --build.
#   scripts/build.sh [PRESET [CMAKE-BUILD-ARGS...]]   (default preset: default)
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
cd "$NV_TOP"
preset=${1:-default}
[ $# -gt 0 ] && shift
check_presets build "$(build_presets)" "$preset"
qt=""
# Pravex.exe links with the static Qt for Windows, made once into its cache
# (scripts/qt-mingw.sh); without it the Windows build is the platform layer
# and the core only, as in ./x test.
if [ "$preset" = mingw ] && scripts/qt-mingw.sh; then qt=$(scripts/qt-mingw.sh --prefix); fi
cmake --preset "$preset" ${qt:+-DNV_QT_MINGW_PREFIX="$qt"} >/dev/null
cmake --build --preset "$preset" "$@"
