#!/bin/sh
# ./x package: the Debian package (from the ci build) and the Windows .zip
# (from the mingw build) of Lumidra, both written to build/packages/.
set -eu
cd "$(dirname "$0")/.."
out=$(pwd)/build/packages
mkdir -p "$out"
for preset in ci mingw; do
  echo "==> $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target Lumidra LumidraUdr
  (cd "build/$preset" && cpack -B "$out" >/dev/null)
done
rm -rf "$out/_CPack_Packages"
ls -l "$out"
