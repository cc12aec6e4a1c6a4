#!/bin/sh
# The parts of the shell library that no other test runs through: the "what
# changed" report of two snapshots of a small installation (the demos print
# it), and at_exit's clean-up order and exit status.
# usage: lib_test.sh
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/lib-test.XXXXXX")
at_exit 'rm -rf "$work"'
failures=0
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }

# A file replaced, one moved into a new folder (a rename: same content), one
# removed, one added, an untouched folder, and two files of the same content
# of which only one goes away (removed, not renamed onto the one that stays).
install=$work/install
mkdir -p "$install/kept" "$install/same"
echo 1 >"$install/a.dll"; echo 2 >"$install/b.dll"; echo 3 >"$install/kept/c.xml"
echo 4 >"$install/gone.ini"; echo 5 >"$install/same/x"; echo 5 >"$install/same/y"
snapshot "$install" >"$work/before"
echo 1x >"$install/a.dll"
mkdir "$install/sub"; mv "$install/b.dll" "$install/sub/b2.dll"
rm "$install/gone.ini" "$install/same/y"
echo 6 >"$install/new.dll"
snapshot "$install" >"$work/after"
changes "$work/before" "$work/after" >"$work/changes"
cat >"$work/expected" <<'EXPECTED'
added    ./new.dll
added    ./sub/
removed  ./gone.ini
removed  ./same/y
renamed  ./b.dll -> ./sub/b2.dll
replaced ./a.dll
EXPECTED
cmp -s "$work/expected" "$work/changes" || fail "changes: $(diff "$work/expected" "$work/changes" | tr '\n' '|')"

# at_exit: what was set up last is undone first, a failing command does not
# stop the others, and the script's exit status is kept.
status=0
NV_TOP=$NV_TOP sh -c '. "$NV_TOP/scripts/lib/norvale.sh"
  at_exit "echo first >>$1"; at_exit false; at_exit "echo second >>$1"; exit 3' sh "$work/order" ||
  status=$?
[ "$status" -eq 3 ] || fail "at_exit: exit status $status, not 3"
[ "$(tr '\n' ' ' <"$work/order" 2>/dev/null)" = "second first " ] ||
  fail "at_exit ran: $(tr '\n' ' ' <"$work/order" 2>/dev/null)"

[ "$failures" -eq 0 ] || exit 1
echo "snapshot changes and at_exit as expected"
