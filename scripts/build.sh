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
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" "$@"
