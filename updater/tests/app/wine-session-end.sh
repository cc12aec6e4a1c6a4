#!/bin/sh
# The end of the session asked for while a run goes on, as a clerk's shutdown
# at closing time asks for it, under Wine: `wineboot --end-session` asks every
# window of the prefix whether the session may end (WM_QUERYENDSESSION), ends
# the session when all say yes, and gives up when one says no. A run of 20
# files is asked once a few of them are installed: it must refuse, go on to
# its end with every file installed and the log written, and then, while its
# summary box waits for the user, let the session end. Then a session that
# ends all the same during a run: Wine's wineboot does not end a session that
# a program refused, so another Windows program (SessionEndSender.cpp) plays
# Windows' part, WM_QUERYENDSESSION and WM_ENDSESSION with TRUE sent to the
# window and the process ended 3 s later; the log left says so, and every
# file it says was copied is installed. Last, the program killed once a given
# line is in the log on the disk: the log left ends in "ATUALIZAÇÃO
# INTERROMPIDA" and lists only installed files.
#
#   wine-session-end.sh PRAVEX.EXE SENDER.EXE WINE64 WINESERVER PREFIX SHOTS   (exit 77: skipped)
#
# PREFIX is this test's own Wine prefix, made on the first run; SHOTS
# receives screenshots.
# Functions and variables used only in the code handed to check (eval):
# shellcheck disable=SC2317,SC2034
set -eu
pravex=$1 sender=$2 wine=$3 server=$4 prefix=$5 shots=$6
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
# start_run OUT: starts the program ($pid) and waits for its window and for
# a few installed files.
start_run() {
  "$wine" 'D:\Release\Pravex.exe' >"$1" 2>&1 &
  pid=$!
  check 'until_true 600 "[ \$(windows) -ge 1 ]"'
  check 'until_true 300 "[ \$(installed) -ge 3 ]"'
}
# Waits for the program's end.
until_ended() {
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  check '! kill -0 "$pid" 2>/dev/null'
  wait "$pid" 2>/dev/null || true
  pid=""
}

start_run "$work/out"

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
until_ended

# --- The session ended all the same during a run.
for i in $(seq -w 1 $files); do echo "old $i" >"$target/f$i.dll"; done
rm -f "$log_file"
start_run "$work/out-forced"
sent=0
"$wine" "$sender" 'Sistemas Norvale Tecnologia' 3000 >"$work/sender-out" 2>&1 || sent=$?
tr -d '\r' <"$work/sender-out" >"$work/sender"
cat "$work/sender"
check '[ "$sent" -eq 0 ]'
check 'grep -qx "WM_QUERYENDSESSION: no" "$work/sender"'
until_ended
rtf_log_lines "$log_file" >"$work/forced-log" 2>/dev/null || true
tail -n 3 "$work/forced-log"
check '[ "$(tail -n 3 "$work/forced-log" | sed -n 1p)" = "ATUALIZAÇÃO INTERROMPIDA PELO ENCERRAMENTO DA SESSÃO" ]'
check 'tail -n 2 "$work/forced-log" | sed -n 1p | grep -qx "Início: [0-9:]*"'
check 'tail -n 1 "$work/forced-log" | grep -qx "Fim : [0-9:]*"'
# Every file the log says was copied is installed, the release's.
copied_installed() {
  sed -n 's/^"\(.*\)" copiado$/\1/p' "$work/forced-log" >"$work/forced-copied"
  while IFS= read -r name; do cmp -s "$release/$name" "$target/$name" || return 1; done <"$work/forced-copied"
}
check 'copied_installed && [ -s "$work/forced-copied" ]'
echo "forced end: $(wc -l <"$work/forced-copied") files logged as copied, $(installed) of $files installed"

# --- Killed ("Finalizar tarefa", a crash) once a given line is in the log on
# the disk: the log left says the run did not end, and lists only installed
# files.
for line in 'Iniciando atualização "EXECUTÁVEIS"' '"f08.dll" copiado'; do
  for i in $(seq -w 1 $files); do echo "old $i" >"$target/f$i.dll"; done
  rm -f "$log_file"
  "$wine" 'D:\Release\Pravex.exe' >"$work/out-killed" 2>&1 &
  pid=$!
  check 'until_true 300 "rtf_log_lines \"\$log_file\" 2>/dev/null | grep -qxF \"\$line\""'
  kill -9 "$pid" 2>/dev/null || true
  until_ended
  rtf_log_lines "$log_file" >"$work/forced-log" 2>/dev/null || true
  echo "killed at $line: $(tail -n 3 "$work/forced-log" | tr '\n' '|') $(installed) of $files installed"
  check '[ "$(tail -n 3 "$work/forced-log" | sed -n 1p)" = "ATUALIZAÇÃO INTERROMPIDA" ]'
  check 'tail -n 1 "$work/forced-log" | grep -qx "\*\*\*\*\*\*\*\*\*\*\*\*"'
  check 'grep -qxF "$line" "$work/forced-log"'
  check copied_installed
done

if [ "${failures:-0}" -ne 0 ]; then
  echo "-- what Wine and the program wrote:"; cat "$work/out"
  echo "-- what wineboot wrote:"; cat "$work/wineboot" 2>/dev/null
fi
verdict "wine session end: every check passed; screenshots in $shots"
