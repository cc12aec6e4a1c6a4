#!/bin/sh
# Builds, once, the static Qt for 64-bit Windows that the MinGW build of the updater links with.
#
# Debian ships no Qt for MinGW, but it ships Qt's source: the qt6-base source package of the same
# version as the host Qt, whose tools (moc, uic, rcc) the cross build uses. Its parts, each with
# one job, are in scripts/qt-mingw/:
#
#   configure-options.txt  what is switched off, and why (options.sh prints a version's options)
#   patches/MAJOR.MINOR/   the changes to Qt's source, each patch with its reason (patches.sh)
#   fetch-source.sh        Debian's source package, through a private apt configuration
#   build.sh               configure, compile and install, with the project's MinGW toolchain
#
# The result goes into a cache folder outside the checkout, named by the Qt version and a hash of
# everything that decides the build (below), and is reused by every later run. The build happens
# in a temporary folder and the finished installation is renamed into place, so a build that was
# stopped half-way is never used.
#
#   scripts/qt-mingw.sh            build unless cached; prints where the Qt is
#   scripts/qt-mingw.sh --prefix   print where the Qt is (or will be) and build nothing
#   scripts/qt-mingw.sh --check    exit 0 when the cached Qt is there, 1 otherwise
#
# NV_QT_MINGW_CACHE overrides the cache folder (default /var/cache/norvale-qt-mingw).
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
here=$NV_TOP/scripts
parts=$here/qt-mingw
cache=${NV_QT_MINGW_CACHE:-/var/cache/norvale-qt-mingw}

# The host Qt's version picks the source version, so that the host tools match the target libraries.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
[ -n "$host_version" ] || { echo "qt-mingw: qt6-base-dev-tools is not installed" >&2; exit 1; }
upstream=${host_version%%+*}
patches=$("$parts/patches.sh" list "$upstream")
# each_patch COMMAND: COMMAND FILE for each patch file, in order (a checkout's path may hold blanks).
each_patch() { printf '%s\n' "$patches" | while IFS= read -r patch; do "$@" "$patch"; done; }

# What decides the build, hashed into the cache's name: Debian's source version (its patches
# included), the options, the patch files, the toolchain's settings (its comments left out), the
# compiler, and the recipe's number, to raise when the way build.sh builds changes.
recipe="recipe 2"
toolchain_settings() { sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$here/../cmake/mingw-w64.cmake" "$here/../cmake/mingw-w64-x86_64.cmake"; }
compiler_version=$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || echo none)
hash=$({ printf '%s\n' "$recipe" "$host_version" "$compiler_version"
         "$parts/options.sh" "$upstream"
         each_patch cat
         toolchain_settings; } | sha256sum | cut -c1-12)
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

phase_clock qt-mingw
work=$(mktemp -d "$cache/build-$hash.XXXXXX")
at_exit 'rm -rf "$work"'
# Qt is configured for its final folder and installed into a staging copy of that path, which is
# renamed into place once complete (the same file system, so the rename is atomic).
stage="$work/stage"

phase "building Qt $upstream for Windows once (about 20 minutes on 2 cores); cache: $prefix"
phase "fetching the qt6-base $host_version source package, applying Debian's patches"
"$parts/fetch-source.sh" "$host_version" "$work/qtbase"
phase "applying the patches of scripts/qt-mingw/patches/$(echo "$upstream" | cut -d. -f1,2)/"
"$parts/patches.sh" apply "$upstream" "$work/qtbase"
"$parts/build.sh" "$work/qtbase" "$work" "$prefix" "$stage" "$upstream"

# What the build cost, for the benchmark (bench/windows): wall seconds, and the processor
# seconds (user + system) of everything this script ran; `times` prints the children's on
# its second line, as minutes and seconds. (Not in a pipeline: a subshell has no children's
# times of its own.)
times >"$work/times"
awk -v wall="$(phase_seconds)" 'NR == 2 {
  cpu = 0
  for (i = 1; i <= 2; i++) { split($i, t, "m"); cpu += t[1] * 60 + t[2] }
  printf "wall_s %d\nprocessor_s %d\n", wall, cpu
}' "$work/times" >"$stage$prefix/.build-times"
{ printf 'qt6-base %s\nconfigure:' "$host_version"; "$parts/options.sh" "$upstream" | sed 's/^/ /' | tr -d '\n'
  printf '\npatches:'; each_patch basename | sed 's/^/ /' | tr -d '\n'; echo; } \
  >"$stage$prefix/.complete"
rm -rf "$prefix"
mv "$stage$prefix" "$prefix"
phase "done: $prefix ($(du -sh "$prefix" | cut -f1)); $(tr '\n' ' ' <"$prefix/.build-times")"
