#!/bin/sh
# Checks the dynamic symbol table of a built module: it must define exactly
# the given functions (by default PlnCtaFormat, PlnCtaMain and PlnCtaRoot),
# as plain functions.
#   check_exports.sh MODULE [NAME...]
set -eu
library=$1
shift
[ $# -gt 0 ] || set -- PlnCtaFormat PlnCtaMain PlnCtaRoot
defined=$(nm -D --defined-only "$library" | awk '{ print $2 " " $3 }' | sort)
expected=$(for name in "$@"; do echo "T $name"; done | sort)
if [ "$defined" != "$expected" ]; then
  echo "check_exports: $library defines:" >&2
  echo "$defined" >&2
  echo "expected exactly:" >&2
  echo "$expected" >&2
  exit 1
fi
echo "exports of $library: $(echo "$defined" | awk '{ print $2 }' | tr '\n' ' ')"
