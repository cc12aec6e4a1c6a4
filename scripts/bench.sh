#!/bin/sh
# Builds the benchmarks and runs each one; every benchmark prints its own
# figures beside a baseline measured in the same run.
set -eu
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench
status=0
for runner in bench/*/run.sh; do
  [ -x "$runner" ] || continue
  echo "==> $runner"
  "$runner" build/bench || status=1
done
exit $status
