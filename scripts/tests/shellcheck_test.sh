#!/bin/sh
# Fails when a shell script of the tree has a finding, with the checks
# .shellcheckrc leaves on, and names the command that shows them. The shell
# scripts: every *.sh (the scripts, the library, the test scripts, the
# benchmarks' runners), every other file of the tree that starts with a sh
# shebang (x, .ci/run), and every *.sh.in template as CMake configures it,
# each @NAME@ made a path (the tree's own for CMAKE_SOURCE_DIR). Then none of
# them but the library's own defines again what the library holds (its
# clean-up on exit, skip, checks and verdict, median, phase).
# usage: shellcheck_test.sh SOURCE_DIR     (exit 77: skipped, no shellcheck)
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
cd "$1"
require_commands shellcheck
work=$(mktemp -d "${TMPDIR:-/tmp}/shellcheck-test.XXXXXX")
at_exit 'rm -rf "$work"'

# The tree's files (the build folders hold none of its own) matching the
# find(1) tests given.
tree() { find . -path ./build -prune -o -path ./.git -prune -o -type f "$@" -print | sort; }
scripts=$(tree -name '*.sh')
for file in $(tree ! -name '*.sh' ! -name '*.in'); do
  head -n 1 "$file" | grep -q '^#!/bin/\(ba\)\{0,1\}sh' && scripts="$scripts $file"
done
# The templates as configured, beside a copy of .shellcheckrc: the checks
# are looked for in the checked file's folder.
cp .shellcheckrc "$work/"
for template in $(tree -name '*.sh.in'); do
  configured=$work/$(basename "$template" .in)
  sed -e "s|@CMAKE_SOURCE_DIR@|$PWD|g" -e 's|@\([A-Za-z0-9_]*\)@|/configured/\1|g' "$template" >"$configured"
  scripts="$scripts $configured"
done

# shellcheck disable=SC2086 # the file names are the tree's own, without blanks
if ! shellcheck -x $scripts; then
  echo "to see them again: (cd $1 && scripts/tests/shellcheck_test.sh .)"
  exit 1
fi
# What the library holds, written again elsewhere: an EXIT trap (at_exit
# keeps one list per script), or a function of one of the library's names.
for file in $scripts; do
  case "$file" in ./scripts/lib/*|"$work"/*) continue ;; esac
  grep -nE '^[[:space:]]*trap .* EXIT|^[[:space:]]*(at_exit|skip|fail|check|verdict|median|phase)[[:space:]]*\(\)' "$file" |
    sed "s|^|$file:|" || true
done >"$work/again"
if [ -s "$work/again" ]; then
  cat "$work/again"
  echo "FAILED: these scripts define again what scripts/lib/norvale.sh holds: source it and use its own"
  exit 1
fi
echo "every shell script is shellcheck clean and on the library ($(shellcheck --version | sed -n 's/^version: //p'))"
