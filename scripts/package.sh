#!/bin/sh
# ./x package: the Debian package (from the ci build) and the Windows zips
# (lumidra-<version>-win64.zip from the mingw build, -win32.zip from the
# mingw32 build) of Lumidra, all written to build/packages/.
set -eu
cd "$(dirname "$0")/.."
out=$(pwd)/build/packages
mkdir -p "$out"
for preset in ci mingw mingw32; do
  echo "==> $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target Lumidra LumidraUdr
  (cd "build/$preset" && cpack -B "$out" >/dev/null)
done
rm -rf "$out/_CPack_Packages"
ls -l "$out"
