#!/bin/sh
# Stands in for Wine on a machine that cannot run this build's Windows
# programs (see WineTests.cmake): gtest's discovery gets an empty list, and
# any other run is skipped with the reason.
#   wine-unavailable.sh PROGRAM [ARGS...]
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
for arg in "$@"; do
  [ "$arg" = --gtest_list_tests ] && exit 0
done
skip --also-under-ci "Wine cannot run here: $*"
