#!/bin/sh
# The Windows program's weight: the size of Pravex.exe, its first window's
# time under Wine and its link time, each beside an empty Qt window built
# with the same static Qt in the same run, and what the Qt build itself cost;
# and what keeping the log current on the disk costs under Wine.
#
#   bench/windows/run.sh [IGNORED]   (scripts/bench.sh passes the Linux build folder)
#
# Builds, once, the static Qt for Windows when it is missing, and its own
# build folder build/bench-windows.
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
top=$NV_TOP
cd "$top"

scripts/qt-mingw.sh
qt=$(scripts/qt-mingw.sh --prefix)
build=build/bench-windows
cmake --preset mingw -B "$build" -DNV_QT_MINGW_PREFIX="$qt" -DNV_BUILD_ACCTFUNCS=OFF \
  -DNV_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target Pravex bare_window pravex_app_tests log_rewrite_bench -j2 >/dev/null
pravex=$top/$build/updater/src/Pravex.exe
bare=$top/$build/bench/windows/bare_window.exe
log_bench=$top/$build/bench/windows/log_rewrite_bench.exe
tests=$top/$build/updater/tests/app/pravex_app_tests.exe

mib() { awk -v b="$1" 'BEGIN { printf "%.2f MiB", b / 1048576 }'; }
echo "-- size (stripped, static Qt $(basename "$qt"))"
p=$(stat -c %s "$pravex"); b=$(stat -c %s "$bare")
echo "   Pravex.exe $p bytes ($(mib "$p")), an empty Qt window $b bytes ($(mib "$b")), ratio $(awk -v p="$p" -v b="$b" 'BEGIN { printf "%.2fx", p / b }')"
echo "   goal: Pravex.exe at most 10 MB (10,000,000 bytes): $([ "$p" -le 10000000 ] && echo met || echo missed)"

echo "-- the Qt build (scripts/qt-mingw.sh, on the machine that built the cache)"
if [ -f "$qt/.build-times" ]; then
  awk '{ v[$1] = $2 } END {
    printf "   wall %d s (%.1f min), processor %d s (%.1f min); goal: at most half of 3,813 processor s\n",
           v["wall_s"], v["wall_s"] / 60, v["processor_s"], v["processor_s"] / 60 }' "$qt/.build-times"
else
  echo "   not recorded (the cache was made before its times were kept)"
fi

# Wall and processor seconds of one relink of a target: its program is removed
# and ninja links it again from the objects it has.
relink() {
  rm -f "$2"
  start=$(date +%s%N)
  cpu=$( (ninja -C "$build" "$1" >/dev/null; times) | awk 'NR == 2 {
    for (i = 1; i <= 2; i++) { split($i, t, "m"); s += t[1] * 60 + t[2] } printf "%.1f", s }')
  echo "$(( ($(date +%s%N) - start) / 1000000 )) $cpu"
}
echo "-- link time (one relink each)"
for target in Pravex:"$pravex" pravex_app_tests:"$tests" bare_window:"$bare"; do
  # shellcheck disable=SC2046 # relink prints two numbers, one word each
  set -- $(relink "${target%%:*}" "${target#*:}")
  printf '   %-17s wall %5.1f s, processor %5.1f s\n' "${target%%:*}" "$(awk -v m="$1" 'BEGIN { print m / 1000 }')" "$2"
done

# --- first window under Wine ----------------------------------------------------------------
wine_programs
wine_environment "$top/$build/wine"
work=$(mktemp -d /tmp/pravex-bench-windows-XXXXXX)
xvfb=""
at_exit '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$work" "$WINEPREFIX/dosdevices/d:"'
at_exit '"$server" -k 2>/dev/null'
start_xvfb "$work" 640x480
make_wine_prefix "$wine" "$server"
# One server for every run, so that no run pays for starting it.
"$server" -p
"$wine" wineboot >/dev/null 2>&1 || true

# The release of the demo on drive D:, its installation in the prefix: the
# program's first window is the real one of an update.
mkdir -p "$work/d"
ln -sfn "$work/d" "$WINEPREFIX/dosdevices/d:"
install="$WINEPREFIX/drive_c/Norvale/Frente de caixa"

# Milliseconds from a program's start to its window $2 on the screen; the
# program is then ended.
first_window() {
  start=$(date +%s%N)
  "$wine" "$1" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "bench: $1 ended before its window showed" >&2; exit 1; }
  done
  echo $(( ($(date +%s%N) - start) / 1000000 ))
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
pravex_run() {
  rm -rf "$work/d/Release" "$WINEPREFIX/drive_c/Norvale"
  cp -R updater/demo/release "$work/d/Release"
  cp "$pravex" "$work/d/Release/Pravex.exe"
  mkdir -p "$WINEPREFIX/drive_c/Norvale"
  cp -R updater/demo/installation "$install"
  # The title's accented letters reach X as Latin-1: matched by what is ASCII.
  first_window 'D:\Release\Pravex.exe' '^Atualiza.* dos Sistemas Norvale Tecnologia$'
}
bare_run() { first_window "$bare" '^Pravex bench: empty window$'; }

pairs=${PRAVEX_BENCH_STARTUP_PAIRS:-5}
echo "-- first window under Wine (Xvfb, median of $pairs pairs, each side going first in turn)"
pravex_run >/dev/null; bare_run >/dev/null # warm the file cache and the prefix
: >"$work/times"
for pair in $(seq "$pairs"); do
  if [ $((pair % 2)) -eq 1 ]; then a=$(pravex_run); e=$(bare_run); else e=$(bare_run); a=$(pravex_run); fi
  echo "$a $e" >>"$work/times"
done
a=$(awk '{ print $1 }' "$work/times" | median)
e=$(awk '{ print $2 }' "$work/times" | median)
r=$(awk '{ printf "%.4f\n", $1 / $2 }' "$work/times" | median)
printf '   Pravex.exe %d ms, an empty Qt window %d ms, ratio %.2fx\n' "$a" "$e" "$r"
echo "   pairs (Pravex/empty ms): $(awk '{ printf "%s%d/%d", (NR > 1 ? " " : ""), $1, $2 }' "$work/times")"

echo "-- the log kept current on the disk under Wine (drive C: of the prefix), beside the run without it"
"$wine" "$log_bench" 100 5 'C:\log-rewrite-bench'
"$wine" "$log_bench" "${PRAVEX_BENCH_LOG_FILES:-3000}" 1 'C:\log-rewrite-bench'
