#!/bin/sh
# Benchmarks of the account-code functions, given the build folder ($1):
#  1. Google Benchmark: ns per call beside the strlen + copy baseline;
#  2. inside Firebird (firebird.sh), on this machine's own and, where that
#     is older than 4.0, on Firebird 4.0 in the cached Debian 13 root of the
#     tests (acctfuncs/firebird/firebird4-root.sh, made when missing).
set -eu
build=$(cd "$1" && pwd)
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
top=$NV_TOP

echo "== Lumidra: ns per call against touching the same bytes"
"$build/bench/acctfuncs/lumidra_bench" --benchmark_color=false | tee "$build/lumidra-bench.txt"

host=$(fb_sandbox_find_home)
"$top/bench/acctfuncs/firebird.sh" "$build" "${host##*/}"
case "${host##*/}" in
  [0-3].*)
    root="$top/acctfuncs/firebird/firebird4-root.sh"
    "$root" make >/dev/null
    # The root starts with an empty environment: the settings go in by name.
    "$root" run --bind "$top" --bind "$build" env LUMIDRA_BENCH_ROWS="${LUMIDRA_BENCH_ROWS:-}" \
      LUMIDRA_BENCH_RUNS="${LUMIDRA_BENCH_RUNS:-}" "$top/bench/acctfuncs/firebird.sh" "$build" 4.0 ;;
esac

