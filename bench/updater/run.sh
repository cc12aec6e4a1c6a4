#!/bin/sh
# Runs the updater's benchmarks from the build folder $1 and prints each
# figure beside a baseline measured in the same run.
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
bench=$1/bench/updater/pravex_bench
log_bench=$1/bench/updater/log_rewrite_bench
[ -x "$bench" ] || { echo "updater bench: $bench not built (no Qt?)"; exit 0; }
files=${PRAVEX_BENCH_FILES:-20}
megabytes=${PRAVEX_BENCH_MEGABYTES:-1024}
work=$(mktemp -d /tmp/pravex-bench-XXXXXX)
xvfb=""
at_exit '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$work"'
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"

# A real X server when there is one to start, else Qt's offscreen platform.
if command -v Xvfb >/dev/null; then
  start_xvfb "$work" 640x480
  export QT_QPA_PLATFORM=xcb
  platform="Xvfb"
else
  export QT_QPA_PLATFORM=offscreen
  platform="offscreen"
fi

value() { echo "$1" | awk -v k="$2" '$1 == k { print $2 }'; }

echo "-- copy phase of $files files ($platform)"
phase=$("$bench" phase "$files")
pauses=$("$bench" pauses "$files")
awk -v n="$files" -v pw="$(value "$phase" wall_s)" -v pc="$(value "$phase" processor_s)" \
    -v pl="$(value "$phase" longest_step_s)" \
    -v bw="$(value "$pauses" wall_s)" -v bc="$(value "$pauses" processor_s)" 'BEGIN {
  printf "   phase:    wall %.3f s, beyond the %d mandated s %.2f ms per file, processor %.3f s = %.2f%% of wall\n", pw, n, (pw - n) * 1000 / n, pc, pc * 100 / pw
  printf "   baseline: %d bare pauses, wall %.3f s, beyond %.2f ms per pause, processor %.3f s = %.2f%% of wall\n", n, bw, (bw - n) * 1000 / n, bc, bc * 100 / bw
  printf "   longest copy step (announce to conclude line): %.1f ms\n", pl * 1000
  printf "   goal: at most 5 ms per file and 1%% processor\n"
}'

echo "-- one ${megabytes} MiB file: the copy step (flushed to the disk) beside cp + sync of the copy and beside cp (3 rounds, same file, same run, sync before each)"
copy=$("$bench" copy "$megabytes" "$work")
for case in new replacing; do
  for stat in "" _median; do
    awk -v c="$case" -v what="${stat:-_best}" -v s="$(value "$copy" "${case}_step${stat}_s")" \
        -v q="$(value "$copy" "${case}_cpsync${stat}_s")" -v p="$(value "$copy" "${case}_cp${stat}_s")" 'BEGIN {
      printf "   %-9s %-7s copy step %.3f s, cp + sync %.3f s, ratio %.2fx (goal at most 1.1x); cp alone %.3f s, ratio %.2fx\n", c, substr(what, 2), s, q, s / q, p, s / p
    }'
  done
done

echo "-- the log kept current on the disk, beside the run without it (copy steps without their pause)"
"$log_bench" 100 5 "$work/log-rewrite"
"$log_bench" "${PRAVEX_BENCH_LOG_FILES:-3000}" 1 "$work/log-rewrite"

pairs=${PRAVEX_BENCH_STARTUP_PAIRS:-5}
echo "-- start-up and memory ($platform, median of $pairs pairs, each side going first in turn)"
# Milliseconds from the process's start to its first paint, and its peak
# memory. The release of the real run is laid out before the clock starts.
startup() {
  start=$(date +%s%N)
  out=$("$bench" "$@")
  echo "$(( ($(value "$out" first_paint_ns) - start) / 1000000 )) $(value "$out" peak_rss_kb)"
}
: >"$work/startup"
for pair in $(seq "$pairs"); do
  "$bench" startup-sandbox "$work/startup-$pair"
  if [ $((pair % 2)) -eq 1 ]; then
    app=$(startup startup "$work/startup-$pair"); bare=$(startup bare-startup)
  else
    bare=$(startup bare-startup); app=$(startup startup "$work/startup-$pair")
  fi
  echo "$app $bare" >>"$work/startup"
  rm -rf "$work/startup-$pair"
done
# Columns: Pravex ms, Pravex KiB, bare ms, bare KiB; the median of each column
# and of the per-pair time ratio.
app_ms=$(awk '{ print $1 }' "$work/startup" | median)
app_kb=$(awk '{ print $2 }' "$work/startup" | median)
bare_ms=$(awk '{ print $3 }' "$work/startup" | median)
bare_kb=$(awk '{ print $4 }' "$work/startup" | median)
ratio=$(awk '{ printf "%.4f\n", $1 / $3 }' "$work/startup" | median)
awk -v am="$app_ms" -v ak="$app_kb" -v bm="$bare_ms" -v bk="$bare_kb" -v r="$ratio" \
    -v all="$(awk '{ printf "%s%d/%d", (NR > 1 ? " " : ""), $1, $3 }' "$work/startup")" 'BEGIN {
  printf "   first paint: Pravex %d ms, an empty Qt window %d ms, ratio %.2fx (goal at most 300 ms)\n", am, bm, r
  printf "   pairs (Pravex/empty ms): %s\n", all
  printf "   peak memory of a run: Pravex %.1f MB, an empty Qt window %.1f MB, ratio %.2fx (goal at most 80 MB)\n", ak / 1024, bk / 1024, ak / bk
}'
