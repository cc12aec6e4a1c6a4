#!/bin/sh
# The changes made to Qt's source after Debian's own patches: the patch files of
# scripts/qt-mingw/patches/MAJOR.MINOR/ (each one says what it changes and why),
# in the order of their names.
#
#   scripts/qt-mingw/patches.sh list VERSION        print the patch files of a version
#   scripts/qt-mingw/patches.sh apply VERSION DIR   apply them to the source in DIR
#
# A Qt version without a folder of its own stops here: the configure options
# switch off features whose uses Qt's styles do not all guard, so each version
# needs its patches written (and looked at) before it builds. A patch that does
# not apply exactly (no fuzz: a moved line of context counts as not applying)
# stops the build with its name and patch's own report.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
usage() { echo "usage: scripts/qt-mingw/patches.sh list VERSION | apply VERSION DIR" >&2; exit 2; }
[ $# -ge 2 ] || usage
action=$1 version=$2
series=$(echo "$version" | cut -d. -f1,2)
folder=$here/patches/$series

if [ ! -d "$folder" ]; then
  echo "qt-mingw: no patches for Qt $series (scripts/qt-mingw/patches/$series/); see scripts/qt-mingw/patches/ for the other versions" >&2
  exit 1
fi

case "$action" in
  list)
    [ $# -eq 2 ] || usage
    for patch in "$folder"/*.patch; do
      [ -f "$patch" ] && echo "$patch"
    done ;;
  apply)
    [ $# -eq 3 ] || usage
    dir=$3
    for patch in "$folder"/*.patch; do
      [ -f "$patch" ] || continue
      if ! report=$(patch -d "$dir" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch <"$patch" 2>&1); then
        echo "qt-mingw: the patch $(basename "$patch") does not apply to Qt $version:" >&2
        printf '%s\n' "$report" >&2
        exit 1
      fi
    done ;;
  *) usage ;;
esac
