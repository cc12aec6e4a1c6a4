#!/bin/sh
# Runs the release check's benchmark from the build folder $1: the check of a
# 1 GiB release beside openssl dgst -sha256 over the same files, and a copy
# with its check beside the copy without it plus the file's hashing, each in
# the same run, the files in the page cache for every side (so that both
# measure the hashing, not the disk).
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
bench=$1/bench/sums/sums_bench
[ -x "$bench" ] || { echo "sums bench: $bench not built"; exit 0; }
command -v openssl >/dev/null || { echo "sums bench: openssl missing"; exit 1; }
megabytes=${PRAVEX_BENCH_MEGABYTES:-1024}
files=${PRAVEX_BENCH_SUMS_FILES:-24}
work=$(mktemp -d "${PRAVEX_BENCH_DIR:-/var/tmp}/pravex-sums-bench-XXXXXX")
at_exit 'rm -rf "$work"'
release=$work/release
"$bench" layout "$release" "$megabytes" "$files"

value() { echo "$1" | awk -v k="$2" '$1 == k { print $2 }'; }
now() { date +%s%N; }
openssl_all() {
  find "$release" -type f ! -name SHA256SUMS -print0 | xargs -0 openssl dgst -sha256 >/dev/null
}
# Three rounds, each side going first in turn; the best of each.
openssl_best="" check_best=""
openssl_all  # the files into the cache
for round in 1 2 3; do
  if [ $((round % 2)) -eq 1 ]; then
    start=$(now); openssl_all; o=$(( $(now) - start ))
    out=$("$bench" check "$release"); c=$(value "$out" wall_s)
  else
    out=$("$bench" check "$release"); c=$(value "$out" wall_s)
    start=$(now); openssl_all; o=$(( $(now) - start ))
  fi
  [ "$(value "$out" faults)" -eq 0 ] || { echo "sums bench: the release was refused"; exit 1; }
  openssl_best=$(awk -v a="$openssl_best" -v b="$o" 'BEGIN { b /= 1e9; print (a == "" || b < a) ? b : a }')
  check_best=$(awk -v a="$check_best" -v b="$c" 'BEGIN { print (a == "" || b < a) ? b : a }')
done
echo "-- the check of a ${megabytes} MiB release of $files files beside openssl dgst -sha256 (best of 3)"
awk -v c="$check_best" -v o="$openssl_best" -v m="$megabytes" 'BEGIN {
  printf "   check %.3f s (%.0f MiB/s), openssl %.3f s (%.0f MiB/s), ratio %.2fx (goal at most 1.1x)\n", c, m / c, o, m / o, c / o
}'

rm -rf "$release"
"$bench" layout "$work/one" "$megabytes" 1
mkdir -p "$work/target"
out=$("$bench" copy "$work/one/file0.bin" "$work/target/file0.bin")
echo "-- one ${megabytes} MiB file: the copy step with its check beside the copy without it plus the file's hashing (best of 3)"
awk -v k="$(value "$out" checked_s)" -v p="$(value "$out" plain_s)" -v h="$(value "$out" hash_s)" 'BEGIN {
  printf "   checked copy %.3f s, copy %.3f s, hashing %.3f s: checked is copy + %.2fx the hashing (goal at most 1.1x)\n", k, p, h, (k - p) / h
}'
