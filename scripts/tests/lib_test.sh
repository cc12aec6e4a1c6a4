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

# skip, fail, check and verdict, in a script of their own: each row is the
# value of CI, the script, its exit status and its output (lines joined by
# " / "). A Windows path keeps its backslashes.
while IFS='|' read -r ci script want output; do
  status=0
  got=$(CI=$ci NV_TOP=$NV_TOP sh -c '. "$NV_TOP/scripts/lib/norvale.sh"; '"$script" 2>&1) || status=$?
  got=$(printf '%s\n' "$got" | paste -sd '#' - | sed 's|#| / |g')
  [ "$status" -eq "$want" ] && [ "$got" = "$output" ] ||
    fail "[$script] under CI=$ci: exit status $status, output [$got]; expected $want, [$output]"
done <<'ROWS'
|skip no thing|77|SKIPPED: no thing
true|skip no thing|1|FAILED: no thing (CI=true: this machine is expected to run the test)
true|skip --also-under-ci no FUSE|77|SKIPPED: no FUSE
|check true; check "[ 1 -eq 2 ]"; verdict all held|1|FAILED: [ 1 -eq 2 ] / 1 check(s) failed
|case=share; fail 'no log in C:\atu.txt'; fail again; verdict all held|1|FAILED [share]: no log in C:\atu.txt / FAILED [share]: again / 2 check(s) failed
|check true; verdict all held|0|all held
ROWS

# apt_get and dpkg_waiting: each row is the call, how many of the program's
# runs are refused for the lock, NV_APT_LOCK_WAIT, another error of its own
# (or -), and the exit status, the number of runs and a line the output must
# hold; the wait is said once.
mkdir "$work/bin"
for program in apt-get dpkg; do
  cat >"$work/bin/$program" <<STAND_IN
#!/bin/sh
runs=\$((\$(cat "$work/runs") + 1)); echo \$runs >"$work/runs"
if [ "\$runs" -le "\$LOCKED" ]; then
  if [ $program = dpkg ]; then
    echo "dpkg: error: dpkg frontend lock was locked by another process with pid 123" >&2
    echo "Note: removing the lock file is always wrong, can damage the locked area" >&2
    exit 2
  fi
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 123 (apt-get)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
[ "\$OTHER" = - ] || { echo "\$OTHER" >&2; exit 100; }
echo "$program ran: \$*"
STAND_IN
  chmod +x "$work/bin/$program"
done
while IFS='|' read -r call locked wait other want runs line; do
  echo 0 >"$work/runs"
  status=0
  # shellcheck disable=SC2086 # the call's words
  PATH="$work/bin:$PATH" LOCKED=$locked NV_APT_LOCK_WAIT=$wait OTHER=$other $call >"$work/out" 2>&1 || status=$?
  [ "$status" -eq "$want" ] && [ "$(cat "$work/runs")" -eq "$runs" ] && grep -qxF -- "$line" "$work/out" &&
    [ "$(grep -c waiting "$work/out")" -le 1 ] ||
    fail "$call, $locked runs refused, NV_APT_LOCK_WAIT=$wait: exit status $status, $(cat "$work/runs") runs:$(sed 's/^/ | /' "$work/out")"
done <<'ROWS'
dpkg_waiting -i x.deb|2|1800|-|0|3|dpkg: waiting up to 1800 s for dpkg's lock: dpkg frontend lock was locked by another process with pid 123
apt_get install -y x|1|1800|-|0|2|apt-get: waiting up to 1800 s for dpkg's lock: /var/lib/dpkg/lock-frontend. It is held by process 123 (apt-get)
apt_get install -y x|1|1800|-|0|2|apt-get ran: -o DPkg::Lock::Timeout=0 install -y x
dpkg_waiting -i x.deb|9|0|-|2|1|dpkg: error: dpkg frontend lock was locked by another process with pid 123
apt_get install -y nosuch|0|1800|E: Unable to locate package nosuch|100|1|E: Unable to locate package nosuch
ROWS

# median: a row's numbers and their median.
for row in "5|5" "3 1 2|2" "4 1 3 2|2.5" "10 2|6" "0.125 0.5 0.25 1|0.375"; do
  # shellcheck disable=SC2086 # the numbers, one word each
  got=$(printf '%s\n' ${row%|*} | median)
  [ "$got" = "${row#*|}" ] || fail "median of ${row%|*}: $got, not ${row#*|}"
done

verdict "snapshot changes, at_exit, skip and verdict, the wait for dpkg's lock and median as expected"
