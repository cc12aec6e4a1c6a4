#!/bin/sh
# ./x sql [STATEMENT]: a throwaway embedded Firebird database with the
# account-code functions declared in both forms: the legacy external functions
# as PlnCtaFormat, PlnCtaMain and PlnCtaRoot, the UDR routines as
# PlnCtaFormatUdr, PlnCtaMainUdr and PlnCtaRootUdr. A private configuration
# leaves the system's own untouched. Runs STATEMENT, or opens isql when none
# is given.
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
top=$NV_TOP
build=$top/build/sql

# A build of the library alone, kept apart from the presets' folders.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset default -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DNV_BUILD_UPDATER=OFF -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" --target Lumidra LumidraUdr >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-sql.XXXXXX")
at_exit 'rm -rf "$work"'
fb_sandbox_create "$work/fb" "$build/acctfuncs/libLumidra.so" "$build/acctfuncs/libLumidraUdr.so"
db=$work/try.fdb
fb_sandbox_declared "$db" "$top/acctfuncs/sql"

if [ $# -eq 0 ]; then
  echo "Database $db with PlnCtaFormat, PlnCtaMain and PlnCtaRoot (legacy) and"
  echo "PlnCtaFormatUdr, PlnCtaMainUdr and PlnCtaRootUdr (UDR); it is removed when isql ends."
  "$FB_ISQL" -q "$db"
else
  statement=$*
  case "$statement" in *\;) ;; *) statement="$statement;" ;; esac
  printf '%s\n' "$statement" | "$FB_ISQL" -q "$db" -i /dev/stdin
fi
