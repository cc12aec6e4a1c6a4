#!/bin/sh
# Configures, compiles and installs a patched Qt source for 64-bit Windows.
#
#   scripts/qt-mingw/build.sh SRC WORK PREFIX STAGE VERSION
#
# SRC: the source; WORK: a folder for the build tree, the toolchain copy and the
# logs; PREFIX: where the Qt will be used from; STAGE: the installation goes to
# STAGE/PREFIX (DESTDIR), for the caller to rename into place once complete.
# The options are those of configure-options.txt for VERSION; the toolchain is
# the project's own (cmake/mingw-w64-x86_64.cmake), copied into WORK so that
# nothing of the finished Qt points into a checkout.
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
here=$NV_TOP/scripts/qt-mingw
top=$NV_TOP
[ $# -eq 5 ] || { echo "usage: scripts/qt-mingw/build.sh SRC WORK PREFIX STAGE VERSION" >&2; exit 2; }
src=$1 work=$2 prefix=$3 stage=$4 version=$5
jobs=$(nproc 2>/dev/null || echo 2)
phase_clock qt-mingw

mkdir -p "$work/cmake" "$work/build"
cp "$top/cmake/mingw-w64.cmake" "$top/cmake/mingw-w64-x86_64.cmake" "$work/cmake/"

phase "configuring"
# NV_MINGW_TOOLCHAIN_ONLY: the compilers and search paths, without the
# project's own test set-up.
set -f
# shellcheck disable=SC2046 # one option a word
(cd "$work/build" && "$src/configure" -prefix "$prefix" $("$here/options.sh" "$version") \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/cmake/mingw-w64-x86_64.cmake" -DNV_MINGW_TOOLCHAIN_ONLY=ON \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >"$work/configure.log" 2>&1 \
  || { tail -n 60 "$work/configure.log" >&2; exit 1; }
set +f

phase "compiling (ninja -j$jobs); the counter is ninja's own"
# The counter is shown every 20 seconds when it moved; the errors and the end of
# the log are printed when the build fails.
if ! (cd "$work/build" && NINJA_STATUS='[%f/%t] ' ninja -j"$jobs") >"$work/build.log" 2>&1; then
  grep -E 'error|Error|FAILED' "$work/build.log" | head -n 40 >&2
  tail -n 40 "$work/build.log" >&2
  exit 1
fi &
builder=$!
last=""
while kill -0 "$builder" 2>/dev/null; do
  sleep 20
  line=$(grep -o '^\[[0-9]*/[0-9]*\]' "$work/build.log" 2>/dev/null | tail -n 1 || true)
  if [ -n "$line" ] && [ "$line" != "$last" ]; then phase "compiling $line"; last=$line; fi
done
wait "$builder"

phase "installing"
(cd "$work/build" && DESTDIR="$stage" ninja install) >"$work/install.log" 2>&1 \
  || { tail -n 40 "$work/install.log" >&2; exit 1; }
