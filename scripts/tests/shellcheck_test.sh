#!/bin/sh
# Fails when a shell script of the tree (x, and every *.sh: the scripts, the
# library, the test scripts, the benchmarks' runners) has a finding, with the
# checks .shellcheckrc leaves on, and names the command that shows them.
# usage: shellcheck_test.sh SOURCE_DIR     (exit 77: skipped, no shellcheck)
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
cd "$1"
require_commands shellcheck
# The build folders hold no script of the tree's own.
files=$(find . -path ./build -prune -o -path ./.git -prune -o -name '*.sh' -type f -print | sort)
# shellcheck disable=SC2086 # the file names are the tree's own, without blanks
if ! shellcheck -x x $files; then
  echo "to see them again: (cd $1 && shellcheck -x x \$(git ls-files '*.sh'))"
  exit 1
fi
echo "every shell script is shellcheck clean ($(shellcheck --version | sed -n 's/^version: //p'))"
