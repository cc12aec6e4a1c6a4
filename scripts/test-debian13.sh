#!/bin/sh
# Runs the whole test command (./x test) as a newcomer on a fresh Debian 13
# would: in a Debian 13 root (scripts/debian-root.sh: debootstrap's minbase
# and git, from this machine's Debian archive, entered as its real root, so
# that the tests needing user namespaces run), on a fresh clone of this
# checkout's current commit. Everything ./x test installs or builds (Debian's
# packages, the Qt for Windows, the build folders) stays in one folder of its
# own, WORK (default: a new folder under /var/tmp), as the changes to the root
# (an overlay) and the clone; nothing of this machine's own is touched.
#
#   scripts/test-debian13.sh [WORK]     ARGS after WORK go to ./x test
#
# It takes as long as a fresh machine's first run (well over an hour on two
# cores): it is not part of ./x test. A second run with the same WORK reuses
# what the first installed and built. Needs root rights.
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
top=$NV_TOP
work=${1:-}
[ $# -gt 0 ] && shift
if [ -z "$work" ]; then work=$(mktemp -d /var/tmp/norvale-debian13-test.XXXXXX); fi
mkdir -p "$work"
work=$(cd "$work" && pwd)

phase_clock test-debian13

base=$("$top/scripts/debian-root.sh" --packages "git ca-certificates" make)
phase "Debian 13 root: $base; changes and clone in $work"
if [ ! -d "$work/src/.git" ]; then
  git clone --quiet --no-hardlinks "$top" "$work/src"
else
  git -C "$work/src" fetch --quiet "$top" HEAD && git -C "$work/src" checkout --quiet --detach FETCH_HEAD
fi
phase "testing commit $(git -C "$work/src" rev-parse --short HEAD)"

status=0
"$top/scripts/debian-root.sh" --packages "git ca-certificates" --changes "$work/root" --bind "$work/src" \
  run sh -c 'cd "$1" && shift && exec ./x test "$@"' test-debian13 "$work/src" "$@" || status=$?
phase "./x test in Debian 13 ended with status $status"
exit $status
