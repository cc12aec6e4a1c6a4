#!/bin/sh
# Builds the given configurations (CMake presets; without one, every one that
# ./x test knows) and runs their tests through CTest, in the order given.
# Without presets the main (ci) configuration runs last, so that its CTest
# summary ends the output.
#   scripts/test.sh [PRESET...]
set -u
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
cd "$NV_TOP" || exit 1

check_presets "x test" "$(test_presets)" "$@" || exit 2
presets=${*:-$(test_presets)}
jobs=$(nproc 2>/dev/null || echo 2)
failed=""

for preset in $presets; do
  echo "==> $preset"
  mkdir -p build; log="build/$preset-configure.log"
  qt=""
  if [ "$preset" = mingw ]; then
    # The static Qt for Windows that Pravex.exe links with: built once into a
    # cache, reused on every later run. Without it the Windows build is the
    # platform layer and the core only.
    if scripts/qt-mingw.sh; then qt=$(scripts/qt-mingw.sh --prefix); else failed="$failed qt-mingw"; fi
  fi
  if ! cmake --preset "$preset" ${qt:+-DNV_QT_MINGW_PREFIX="$qt"} >"$log" 2>&1; then
    cat "$log"; failed="$failed $preset(configure)"; continue
  fi
  rm -f "$log"
  if ! cmake --build --preset "$preset" -- -k 0; then
    failed="$failed $preset(build)"; continue
  fi
  # A configuration whose tests all went missing fails instead of passing.
  if ! ctest --preset "$preset" -j "$jobs" --no-tests=error; then
    failed="$failed $preset(tests)"
  fi
done

if [ -n "$failed" ]; then
  echo "x test: FAILED:$failed" >&2
  exit 1
fi
# On success the CTest summary of the last configuration is the last thing printed.
