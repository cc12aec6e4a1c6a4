#!/bin/sh
# Checks the dynamic symbol table of the built library: it must define
# exactly PlnCtaFormat, PlnCtaMain and PlnCtaRoot, as plain functions.
set -eu
library=$1
defined=$(nm -D --defined-only "$library" | awk '{ print $2 " " $3 }' | sort)
expected=$(printf 'T PlnCtaFormat\nT PlnCtaMain\nT PlnCtaRoot\n')
if [ "$defined" != "$expected" ]; then
  echo "check_exports: $library defines:" >&2
  echo "$defined" >&2
  echo "expected exactly:" >&2
  echo "$expected" >&2
  exit 1
fi
echo "exports of $library: $(echo "$defined" | awk '{ print $2 }' | tr '\n' ' ')"
