#!/bin/sh
# Builds every configuration and runs its tests through CTest.
# The main (ci) configuration runs last, so that its CTest summary ends the output.
set -u
cd "$(dirname "$0")/.."

presets="asan tsan fuzz mingw mingw32 ci"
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
