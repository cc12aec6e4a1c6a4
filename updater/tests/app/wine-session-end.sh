#!/bin/sh
# The end of the session asked for while a run goes on, as a clerk's shutdown
# at closing time asks for it, under Wine: `wineboot --end-session` asks every
# window of the prefix whether the session may end (WM_QUERYENDSESSION), ends
# the session when all say yes, and gives up when one says no. A run of 20
# files is asked once a few of them are installed: it must refuse, go on to
# its end with every file installed and the log written, and then, while its
# summary box waits for the user, let the session end.
#
#   wine-session-end.sh PRAVEX.EXE WINE64 WINESERVER PREFIX SHOTS   (exit 77: skipped)
#
# PREFIX is this test's own Wine prefix, made on the first run; SHOTS
# receives screenshots.
# Functions used only in the code handed to check (eval):
# shellcheck disable=SC2317
set -eu
pravex=$1 wine=$2 server=$3 prefix=$4 shots=$5
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
require_commands Xvfb xdotool unrtf import

wine_environment "$prefix"
unset WAYLAND_DISPLAY

pid=""
desktop_session pravex-wine-session
at_exit 'rm -rf "$prefix/dosdevices/d:" "$prefix/drive_c/Norvale" "$prefix/drive_c/atu.txt"'
at_exit '"$server" -k 2>/dev/null'
at_exit '[ -z "$pid" ] || kill "$pid" 2>/dev/null'

make_wine_prefix "$wine" "$server"
"$server" -p </dev/null >"$work/server" 2>&1 || { echo "FAILED: wineserver -p:"; cat "$work/server"; exit 1; }
rm -rf "$shots"; mkdir -p "$shots"

release=$work/d/Release
target=$prefix/drive_c/Norvale/GTarvo
log_file=$prefix/drive_c/atu.txt
ln -sfn "$work/d" "$prefix/dosdevices/d:"
rm -rf "$target" "$log_file"
mkdir -p "$release" "$target"
cp "$pravex" "$release/Pravex.exe"
files=20
for i in $(seq -w 1 $files); do
  echo "new $i" >"$release/f$i.dll"
  echo "old $i" >"$target/f$i.dll"
done

fail=0
check() { if ! eval "$1"; then echo "FAILED: $1"; fail=1; fi; }
installed() { grep -l '^new' "$target"/f*.dll 2>/dev/null | wc -l; }
title='Sistemas Norvale Tecnologia$'
# The windows of that title on the screen: the main window, then the box.
windows() { xdotool search --onlyvisible --name "$title" 2>/dev/null | wc -l; }
# until SECONDS CONDITION: waits for the condition while the program runs, for
# SECONDS at most (bounds far above what a loaded machine takes).
until_true() {
  tries=$(($1 * 5))
  while [ "$tries" -gt 0 ]; do
    eval "$2" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2; tries=$((tries - 1))
  done
  return 1
}
end_session() { "$wine" wineboot --end-session >>"$work/wineboot" 2>&1; }

"$wine" 'D:\Release\Pravex.exe' >"$work/out" 2>&1 &
pid=$!
check 'until_true 600 "[ \$(windows) -ge 1 ]"'
check 'until_true 300 "[ \$(installed) -ge 3 ]"'

# During the run: refused, and the run goes on.
refused=0
end_session || refused=$?
sleep 1; import -window root "$shots/session-end-refused.png" 2>/dev/null || true
echo "wineboot --end-session during the run: status $refused, $(installed) of $files files installed"
check '[ "$refused" -ne 0 ]'
check 'kill -0 "$pid" 2>/dev/null'

# The run's end: every file, the log, and the summary box.
check 'until_true 600 "[ -f \"$log_file\" ] && [ \$(windows) -ge 2 ]"'
check '[ "$(installed)" -eq $files ]'
check '[ "$(rtf_log_lines "$log_file" | grep -c "\" copiado$")" -eq $files ]'
check 'rtf_log_lines "$log_file" | grep -qx "ATUALIZAÇÃO CONCLUÍDA"'

# After the run: the session ends, without anyone closing the box.
accepted=0
end_session || accepted=$?
echo "wineboot --end-session after the run: status $accepted"
check '[ "$accepted" -eq 0 ]'
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
check '! kill -0 "$pid" 2>/dev/null'
status=0
wait "$pid" 2>/dev/null || status=$?
pid=""

if [ $fail -ne 0 ]; then
  echo "-- the program's exit status: $status; what Wine and the program wrote:"; cat "$work/out"
  echo "-- what wineboot wrote:"; cat "$work/wineboot" 2>/dev/null
  exit 1
fi
echo "wine session end: every check passed; screenshots in $shots"
