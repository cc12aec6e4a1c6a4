#!/bin/sh
# Fails when a C++ file of the tree is not laid out as .clang-format says, and
# names the command that lays it out. The tree is formatted with the major
# version of clang-format that .clang-format names; other versions place some
# constructs differently, so with another one (or none) the check is skipped.
#   format_test.sh SOURCE_DIR
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
cd "$1"
wanted=$(sed -n 's/.*Formatted with .*clang-format \([0-9][0-9]*\).*/\1/p' .clang-format)
have=$(clang-format --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9][0-9]*\).*/\1/p')
if [ "$have" != "$wanted" ]; then
  skip --also-under-ci "the tree is formatted with clang-format $wanted; this machine has ${have:-none}"
fi
files=$(find acctfuncs updater bench cmake -name '*.cpp' -o -name '*.h' | sort)
log=$(mktemp "${TMPDIR:-/tmp}/format.XXXXXX")
at_exit 'rm -f "$log"'
# shellcheck disable=SC2086 # the file names are the tree's own, without blanks
if ! clang-format --dry-run --Werror $files 2>"$log"; then
  grep 'error:' "$log" | sed 's/:[0-9]*:[0-9]*: error:.*//' | sort -u | sed 's/^/not formatted: /'
  echo "to format them: clang-format -i \$(git ls-files '*.cpp' '*.h')"
  exit 1
fi
echo "every C++ file is formatted"
