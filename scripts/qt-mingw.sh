#!/bin/sh
# Builds, once, the static Qt for 64-bit Windows that the MinGW build of the updater links with.
#
# Debian ships no Qt for MinGW, but it ships Qt's source: the qt6-base source package of the same
# version as the host Qt, whose tools (moc, uic, rcc) the cross build uses. This script fetches
# that source through a private apt configuration (the machine's own configuration is only read),
# lets apt check it against the signed archive index, applies Debian's patches, and builds a
# minimal static qtbase (Core, Gui, Widgets, Test and the windows and minimal platform plugins)
# with Debian's MinGW-w64.
#
# The result goes into a cache folder outside the checkout, named by the Qt version and a hash of
# everything that decides the build, and is reused by every later run. The build happens in a
# temporary folder and the finished installation is renamed into place, so a build that was
# stopped half-way is never used.
#
#   scripts/qt-mingw.sh            build unless cached; prints where the Qt is
#   scripts/qt-mingw.sh --prefix   print where the Qt is (or will be) and build nothing
#   scripts/qt-mingw.sh --check    exit 0 when the cached Qt is there, 1 otherwise
#
# NV_QT_MINGW_CACHE overrides the cache folder (default /var/cache/norvale-qt-mingw).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
cache=${NV_QT_MINGW_CACHE:-/var/cache/norvale-qt-mingw}
triplet=x86_64-w64-mingw32
jobs=$(nproc 2>/dev/null || echo 2)

# The host Qt's version picks the source version, so that the host tools match the target libraries.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
[ -n "$host_version" ] || { echo "qt-mingw: qt6-base-dev-tools is not installed" >&2; exit 1; }
upstream=${host_version%%+*}

# Why each option: tablet events need wintab.h, which the +dfsg source lacks; Direct2D and
# DirectWrite go together in 6.4 (with only direct2d off, every program fails to link); freetype
# is off, so the offscreen platform is not built (tests use minimal or windows).
configure_options="-release -static -static-runtime -qt-host-path /usr
 -nomake examples -nomake tests -no-pkg-config
 -no-opengl -no-dbus -no-feature-vulkan -no-direct2d -no-feature-directwrite
 -no-feature-sql -no-feature-network -no-feature-printsupport
 -no-feature-concurrent -no-feature-xml -no-feature-tabletevent
 -qt-zlib -qt-pcre -qt-doubleconversion -qt-libpng -no-libjpeg
 -qt-harfbuzz -no-freetype -no-icu"

toolchain_text="set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER   $triplet-gcc-posix)
set(CMAKE_CXX_COMPILER $triplet-g++-posix)
set(CMAKE_RC_COMPILER  $triplet-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triplet)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)"

compiler_version=$($triplet-g++-posix -dumpfullversion 2>/dev/null || echo none)
hash=$(printf '%s\n' "$host_version" "$configure_options" "$toolchain_text" "$compiler_version" \
  | sha256sum | cut -c1-12)
prefix="$cache/qt-$upstream-$hash"

case "${1:-}" in
  --prefix) echo "$prefix"; exit 0 ;;
  --check)  [ -f "$prefix/.complete" ]; exit $? ;;
  "") ;;
  *) echo "usage: scripts/qt-mingw.sh [--prefix|--check]" >&2; exit 2 ;;
esac

[ -f "$prefix/.complete" ] && exit 0

if [ "$(id -u)" -ne 0 ] && ! mkdir -p "$cache" 2>/dev/null; then
  echo "qt-mingw: cannot create $cache (run as root or set NV_QT_MINGW_CACHE)" >&2
  exit 1
fi
mkdir -p "$cache"

# One build at a time: a second run waits for the first and then finds the cache.
exec 9>"$cache/.lock"
if ! flock -n 9; then
  echo "qt-mingw: another build of Qt for Windows is running; waiting for it"
  flock 9
fi
[ -f "$prefix/.complete" ] && exit 0

started=$(date +%s)
phase() { echo "qt-mingw: [$(( $(date +%s) - started ))s] $*"; }

work=$(mktemp -d "$cache/build-$hash.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

phase "building Qt $upstream for Windows once (about 20 minutes on 2 cores); cache: $prefix"

# --- source: a private apt configuration that only adds deb-src entries ---------------------
phase "fetching the qt6-base $host_version source package"
mkdir -p "$work/apt/sources" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
# The machine's Debian sources as deb-src entries, each once, with the keys the machine gives them.
"$here/apt-sources.sh" /etc/apt "$work/apt/sources/debian.sources"
apt_private() {
  apt-get -q \
    -o Dir::Etc::SourceList=/dev/null \
    -o Dir::Etc::SourceParts="$work/apt/sources" \
    -o Dir::State::Lists="$work/apt/lists" \
    -o Dir::Cache="$work/apt/cache" \
    -o APT::Sandbox::User=root \
    "$@"
}
apt_private update >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
# apt checks the downloaded files against the hashes of the signed Sources index.
(cd "$work/src" && apt_private source --download-only "qt6-base=$host_version") \
  >>"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }

phase "unpacking and applying Debian's patches"
dsc=$(ls "$work/src"/qt6-base_*.dsc)
dpkg-source -x "$dsc" "$work/src/qtbase" >"$work/unpack.log" 2>&1 \
  || { cat "$work/unpack.log" >&2; exit 1; }
rm -f "$work/src"/*.tar.* # the unpacked tree is all that is needed now

# --- configure and build --------------------------------------------------------------------
printf '%s\n' "$toolchain_text" >"$work/toolchain.cmake"
# Qt is configured for its final folder and installed into a staging copy of that path, which is
# renamed into place once complete (the same file system, so the rename is atomic).
stage="$work/stage"

phase "configuring"
mkdir -p "$work/build"
# shellcheck disable=SC2086
(cd "$work/build" && "$work/src/qtbase/configure" -prefix "$prefix" $configure_options \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >"$work/configure.log" 2>&1 \
  || { tail -n 60 "$work/configure.log" >&2; exit 1; }

phase "compiling (ninja -j$jobs); the counter is ninja's own"
# Every 25th step and the last one are shown; the whole log is printed when the build fails.
if ! (cd "$work/build" && NINJA_STATUS='[%f/%t] ' ninja -j"$jobs") >"$work/build.log" 2>&1; then
  grep -E 'error|Error|FAILED' "$work/build.log" | head -n 40 >&2
  tail -n 40 "$work/build.log" >&2
  exit 1
fi &
builder=$!
# Print the counter while the build runs, without flooding the output.
last=0
while kill -0 "$builder" 2>/dev/null; do
  sleep 20
  line=$(grep -o '^\[[0-9]*/[0-9]*\]' "$work/build.log" 2>/dev/null | tail -n 1 || true)
  if [ -n "$line" ] && [ "$line" != "$last" ]; then phase "compiling $line"; last=$line; fi
done
wait "$builder"

phase "installing"
(cd "$work/build" && DESTDIR="$stage" ninja install) >"$work/install.log" 2>&1 \
  || { tail -n 40 "$work/install.log" >&2; exit 1; }
printf 'qt6-base %s\nconfigure: %s\n' "$host_version" "$configure_options" >"$stage$prefix/.complete"
rm -rf "$prefix"
mv "$stage$prefix" "$prefix"
phase "done: $prefix ($(du -sh "$prefix" | cut -f1))"
echo "qt-mingw: processor time (user, system) of this script and of the build:"
times
