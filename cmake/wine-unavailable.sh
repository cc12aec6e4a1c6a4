#!/bin/sh
# Stands in for Wine on a machine that cannot run this build's Windows
# programs (see WineTests.cmake): gtest's discovery gets an empty list, and
# any other run is skipped with the reason.
#   wine-unavailable.sh PROGRAM [ARGS...]
for arg in "$@"; do
  [ "$arg" = --gtest_list_tests ] && exit 0
done
echo "skipped: Wine cannot run here: $*"
exit 77
