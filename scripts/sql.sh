#!/bin/sh
# ./x sql [STATEMENT]: a throwaway embedded Firebird database with the
# account-code functions declared, in a private configuration that leaves the
# system's own untouched. Runs STATEMENT, or opens isql when none is given.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/sql

# A build of the library alone, kept apart from the presets' folders.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset default -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DNV_BUILD_UPDATER=OFF -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" --target Lumidra >/dev/null

. "$top/acctfuncs/firebird/sandbox.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-sql.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
fb_sandbox_create "$work/fb" "$build/acctfuncs/libLumidra.so"
db=$work/try.fdb
fb_sandbox_database "$db" "$top/acctfuncs/sql/declare.sql"

if [ $# -eq 0 ]; then
  echo "Database $db with PlnCtaFormat, PlnCtaMain and PlnCtaRoot; it is removed when isql ends."
  isql-fb -q "$db"
else
  statement=$*
  case "$statement" in *\;) ;; *) statement="$statement;" ;; esac
  printf '%s\n' "$statement" | isql-fb -q "$db"
fi
