#!/bin/sh
# End-to-end runs of the real Pravex.exe under Wine, as a user on Windows
# starts it: the release lies on drive D: (a dosdevices link to a temporary
# folder) and the program is started by its Windows path there; each case's
# installation is laid out in the prefix's drive C: and removed after it; the
# message boxes and the folder dialog are answered with xdotool on an Xvfb of
# this script's own; the log is read back from C:\atu.txt with unrtf.
#
#   wine-e2e.sh PRAVEX.EXE HOLD_FILE.EXE FOREGROUND_PROBE.EXE WINE64 WINESERVER PREFIX SHOTS SUMS.EXE
#               EXIT_CODE_PROBE.EXE
#   (exit 77: skipped; SUMS.EXE is GeraSHA256SUMS.exe)
#
# PREFIX is this test's own Wine prefix, made on the first run (Wine's own
# folders stay between runs); SHOTS receives screenshots of the window.
# Variables and functions used only in the code handed to check (eval):
# shellcheck disable=SC2034,SC2317
set -eu
pravex=$1 holder=$2 probe=$3 wine=$4 server=$5 prefix=$6 shots=$7 sums=$8 exit_probe=$9
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
require_commands Xvfb xdotool unrtf import

wine_environment "$prefix"
unset WAYLAND_DISPLAY

desktop_session pravex-wine-e2e
at_exit 'rm -rf "$prefix/dosdevices/d:" "$prefix/dosdevices/unc/nvserver"
         rm -rf "$prefix/drive_c/Norvale" "$prefix/drive_c/Instalacao" "$prefix/drive_c/atu.txt"'
at_exit '"$server" -k 2>/dev/null'

make_wine_prefix "$wine" "$server"
# One server for all the cases; it ends with the script.
"$server" -p </dev/null >/dev/null 2>&1

release_drive=$work/d
ln -sfn "$release_drive" "$prefix/dosdevices/d:"
# \\nvserver\releases: Wine maps a share to dosdevices/unc/SERVER/SHARE.
share=$work/share
mkdir -p "$prefix/dosdevices/unc/nvserver"
ln -sfn "$share" "$prefix/dosdevices/unc/nvserver/releases"
drive_c=$prefix/drive_c
log_file=$drive_c/atu.txt
release=$release_drive/Release
rm -rf "$shots"; mkdir -p "$shots"

# Lays out a new release with the program in it, and removes the previous
# case's installation and log.
new_case() {
  case=$1
  rm -rf "$release_drive" "$share" "$drive_c/Norvale" "$drive_c/Instalacao" "$drive_c/atu.txt"
  release=$release_drive/Release log_file=$drive_c/atu.txt
  mkdir -p "$release" "$share"
  cp "$pravex" "$release/Pravex.exe"
}

# Windows seen so far; `answer` acts on the next new one whose name matches,
# after a screenshot named $shot when that is set.
seen="" shot=""
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
# answer NAME_REGEX SECONDS KEYS...: waits for a new visible window (for
# SECONDS at most, and no longer than the program runs), gives it the focus
# and types the keys.
answer() {
  name=$1 seconds=$2; shift 2
  tries=$((seconds * 5))
  while [ $tries -gt 0 ]; do
    for id in $(visible "$name"); do
      case " $seen " in *" $id "*) continue ;; esac
      seen="$seen $id"
      sleep 0.3
      xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id" 2>/dev/null || true
      if [ -n "$shot" ]; then import -window root "$shots/$shot.png" 2>/dev/null || true; shot=""; fi
      for key in "$@"; do xdotool key --clearmodifiers "$key"; sleep 0.2; done
      return 0
    done
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2; tries=$((tries - 1))
  done
  return 1
}

title='Sistemas Norvale Tecnologia'
# start [PATH [RUNNER]]: runs the program by its Windows path (by default
# D:\Release\Pravex.exe), through RUNNER when given, with its exit code
# watched, and waits for its window.
start() {
  seen=""
  # shellcheck disable=SC2086 # the runner's words
  ${2:-} "$wine" "${1:-D:\Release\Pravex.exe}" >"$work/out" 2>&1 &
  pid=$!
  exit_code_watch "$exit_probe" Pravex.exe "$work/exit-code" "${2:-}"
  answer "$title\$" 600 || fail "the window did not show"
}
# finish: answers the summary box once the log is saved, and collects the
# exit code once the program ends (CTest's timeout ends a run that never does).
finish() {
  until [ -f "$log_file" ]; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  [ -n "${1:-}" ] && { sleep 0.5; import -window root "$shots/$1.png" 2>/dev/null || true; }
  answer "$title\$" 600 Return || true
  wait_status
}
wait_status() {
  wait "$pid" || true
  exit_code_of "$work/exit-code"
}
# Runs the release on the share as the root of a user namespace of its own,
# with a Wine server started inside it (one outside would list every folder
# as root), and then brings back the server the other cases share.
run_from_share_as_namespace_root() {
  "$server" -k 2>/dev/null || true
  start '\\nvserver\releases\release\Pravex.exe' 'unshare -U -r'
  finish
  "$server" -k 2>/dev/null || true
  "$server" -p </dev/null >/dev/null 2>&1
}
# The saved log's lines, the times of day as T.
log_lines() { rtf_log_lines "$log_file" | sed 's/[0-9][0-9]:[0-9][0-9]:[0-9][0-9]$/T/'; }

# The log of the example release (alpha.dll and PROGRAMA.INI, NFe/beta.xml),
# line by line, under the edition's header line $1.
check_example_log() {
  printf '%s\n' '************' "$1" '************' \
    'Iniciando atualização "EXECUTÁVEIS"' '************' \
    'Copiando "alpha.dll"' '"alpha.dll" copiado' 'Copiando "PROGRAMA.INI"' '"PROGRAMA.INI" copiado' \
    'Atualização "EXECUTÁVEIS" finalizada' '************' 'Iniciando atualização "NFe"' '************' \
    'Copiando "beta.xml"' '"beta.xml" copiado' 'Atualização "NFe" finalizada' '************' \
    'ATUALIZAÇÃO CONCLUÍDA' 'Início: T' 'Fim : T' '************' >"$work/expected"
  log_lines >"$work/log"
  check 'cmp -s "$work/expected" "$work/log" || { diff "$work/expected" "$work/log"; false; }'
}

# --- the normal run: the example release, with the housekeeping and a dlls
# folder merged into the installed one -------------------------------------
new_case normal
target=$drive_c/Norvale/GTarvo
mkdir -p "$release/NFe" "$release/dlls/sub" "$target/dlls"
printf '[PROGRAMA]\r\nNome=G\r\n' >"$release/PROGRAMA.INI"
echo "new alpha" >"$release/alpha.dll"
echo "beta" >"$release/NFe/beta.xml"
echo "x" >"$release/dlls/sub/x.dll"
echo "new" >"$release/dlls/old.dll"
echo "old alpha" >"$target/ALPHA.DLL"
echo "old" >"$target/dlls/old.dll"
echo "extra" >"$target/dlls/extra.dll"
echo "old list" >"$target/listaArqAutenticar.txt"
echo "pad" >"$target/ORDERPAD.INI"
start
sleep 1; import -window root "$shots/window.png" 2>/dev/null || true
finish summary
check '[ "$status" -eq 0 ]'
check '[ "$(cat "$target/ALPHA.DLL")" = "new alpha" ]'
check '[ "$(ls "$target" | grep -ic "^alpha.dll$")" -eq 1 ]'
check '[ ! -e "$target/Pravex.exe" ]'
check '[ "$(cat "$target/NFe/beta.xml")" = "beta" ]'
check '[ -d "$target/NFe/schemas" ]'
check '[ "$(cat "$target/dlls/old.dll")" = "new" ] && [ -f "$target/dlls/extra.dll" ]'
check '[ -f "$target/dlls/sub/x.dll" ] && [ ! -e "$target/dlls/dlls" ]'
check '[ -f "$target/PRESALE.INI" ] && [ ! -e "$target/ORDERPAD.INI" ]'
check '[ ! -e "$target/listaArqAutenticar.txt" ]'
check 'head -c 6 "$drive_c/atu.txt" | grep -q "{.rtf1"'
check_example_log "SISTEMA GERENCIAL TARVO"

# --- the default folder is missing and the user picks one in the shell's
# folder browser: C: is selected at first; Right opens it, and typing the
# start of a name selects that folder, as in Explorer's tree.
new_case chosen
# An empty release dlls: the installed one is made, and no shell box shows.
mkdir -p "$drive_c/Instalacao" "$release/dlls"
echo "a" >"$release/a.dll"
start
answer "$title\$" 600 Return || fail "no message box"
shot=folder-dialog
answer "." 600 Right I n s t Return || fail "no folder dialog"
finish
check '[ "$status" -eq 0 ]'
check '[ "$(cat "$drive_c/Instalacao/a.dll" 2>/dev/null)" = "a" ]'
check '[ -d "$drive_c/Instalacao/dlls" ] && [ -z "$(ls -A "$drive_c/Instalacao/dlls")" ]'
check 'log_lines | grep -qx "\"a.dll\" copiado"'

# --- the same, cancelled: the two-line message, no copy, no log ------------
new_case cancel
echo "a" >"$release/a.dll"
start
answer "$title\$" 600 Return || fail "no message box"
answer "." 600 Escape || fail "no folder dialog"
answer "$title\$" 600 Return || fail "no message after the cancel"
wait_status
check '[ "$status" -eq 2 ]'
check '[ ! -e "$drive_c/atu.txt" ] && [ ! -e "$release_drive/atu.txt" ]'
check '[ ! -e "$drive_c/Norvale" ]'

# --- a failed copy: a folder where a file should land ------------------------
new_case failed
target=$drive_c/Norvale/GTarvo
mkdir -p "$target/b.dll"
echo "a" >"$release/a.dll"
echo "b" >"$release/b.dll"
start
finish
check '[ "$status" -eq 1 ]'
check '[ "$(cat "$target/a.dll")" = "a" ] && [ -d "$target/b.dll" ]'
check 'log_lines | grep -q "^\*\*\* Erro: Não foi possível copiar \"b.dll\": ."'
check 'log_lines | grep -qx "ATUALIZAÇÃO CONCLUÍDA COM ERROS"'
check 'log_lines | grep -qx "Arquivos não copiados: 1"'

# --- a read-only release file (burned on a CD, protected on the server; no
# write bit is read-only to Wine): installed writable, so that a second run
# with a new release, read-only as well, replaces it ------------------------
new_case read-only-release
target=$drive_c/Norvale/GTarvo
mkdir -p "$target"
echo "first" >"$release/ro.dll"
chmod 0444 "$release/ro.dll"
start
finish
check '[ "$status" -eq 0 ] && [ "$(cat "$target/ro.dll")" = "first" ]'
check '[ "$(stat -c %A "$target/ro.dll" | cut -c3)" = w ]'
chmod 0644 "$release/ro.dll"
echo "second" >"$release/ro.dll"
chmod 0444 "$release/ro.dll"
rm -f "$log_file"
start
finish
check '[ "$status" -eq 0 ] && [ "$(cat "$target/ro.dll")" = "second" ]'
check 'log_lines | grep -qx "\"ro.dll\" copiado"'

# --- a file in use: another Wine process holds the installed file open for
# longer than the five retries --------------------------------------------
new_case in-use
target=$drive_c/Norvale/GTarvo
mkdir -p "$target"
echo "old" >"$target/busy.dll"
echo "new" >"$release/busy.dll"
"$wine" "$holder" 'C:\Norvale\GTarvo\busy.dll' 600 >"$work/held" 2>&1 &
hold=$!
until grep -q held "$work/held" 2>/dev/null; do kill -0 "$hold" 2>/dev/null || break; sleep 0.1; done
start
finish
kill "$hold" 2>/dev/null || true
"$server" -k 2>/dev/null || true  # ends the holder too
check '[ "$status" -eq 1 ]'
check '[ "$(cat "$target/busy.dll")" = "old" ]'
check 'log_lines | grep -qx "\*\*\* Erro: Não foi possível copiar \"busy.dll\": o arquivo está em uso por outro programa"'

# --- a scanner: another Wine process holds the installed file open with full
# sharing for four seconds, less than the five retries; the copy waits for it
# and replaces the file --------------------------------------------------------
new_case scanned
target=$drive_c/Norvale/GTarvo
mkdir -p "$target"
echo "old" >"$target/scanned.dll"
echo "new" >"$release/scanned.dll"
"$wine" "$holder" 'C:\Norvale\GTarvo\scanned.dll' 4 shared >"$work/held" 2>&1 &
hold=$!
until grep -q held "$work/held" 2>/dev/null; do kill -0 "$hold" 2>/dev/null || break; sleep 0.1; done
start
finish
check '[ "$status" -eq 0 ]'
check '[ "$(cat "$target/scanned.dll")" = "new" ]'
check 'log_lines | grep -qx "\"scanned.dll\" copiado"'
# The release has no dlls: nothing is made or said of it.
check '[ ! -e "$target/dlls" ] && ! log_lines | grep -q dlls'

# --- started from a share, \\nvserver\releases\release\Pravex.exe, as the
# system gives it back (\\?\UNC\... or, from Wine's loader, UNC\...): every
# phase runs as from D:, and with a folder in the way of C:\atu.txt the log
# goes to the root of the share; the release dlls holds one file and the
# installation has none, so the installed dlls must come out a folder -------
new_case share
release=$share/release
target="$drive_c/Norvale/Frente de caixa"
mkdir -p "$release/NFe" "$release/dlls" "$target" "$drive_c/atu.txt"
cp "$pravex" "$release/Pravex.exe"
printf '[PROGRAMA]\r\nNome=F\r\n' >"$release/PROGRAMA.INI"
echo "new alpha" >"$release/alpha.dll"
echo "beta" >"$release/NFe/beta.xml"
echo "x" >"$release/dlls/x.dll"
echo "retired" >"$target/ledgerexport.exe"
log_file=$share/atu.txt
start '\\nvserver\releases\release\Pravex.exe'
finish share-summary
check '[ "$status" -eq 0 ]'
check '[ "$(cat "$target/alpha.dll")" = "new alpha" ] && grep -q "Nome=F" "$target/PROGRAMA.INI"'
check '[ ! -e "$target/Pravex.exe" ] && [ ! -e "$target/ledgerexport.exe" ]'
check '[ "$(cat "$target/NFe/beta.xml")" = "beta" ] && [ -d "$target/NFe/schemas" ]'
check '[ -d "$target/dlls" ] && [ "$(cat "$target/dlls/x.dll")" = "x" ]'
check '[ -d "$drive_c/atu.txt" ] && head -c 6 "$log_file" | grep -q "{.rtf1"'
check_example_log "SISTEMA COMERCIAL TARVO"

# --- the release folder on the share and its NFe folder cannot be listed:
# Wine runs as the root of a user namespace of its own, in which the owner of
# those folders is no user, so that their permissions hold (passing through,
# not listing). Its server too: the server opens the files for its clients,
# and one outside would still list the folders as root. One error line each,
# and the run ends with errors ---------------------------------------------
new_case share-unreadable
release=$share/release
target=$drive_c/Norvale/GTarvo
mkdir -p "$release/NFe" "$target"
cp "$pravex" "$release/Pravex.exe"
echo "new alpha" >"$release/alpha.dll"
echo "beta" >"$release/NFe/beta.xml"
chown 54321:54321 "$release" "$release/NFe"
chmod 0711 "$release" "$release/NFe"
if may_be_namespace_root; then
  run_from_share_as_namespace_root
  check '[ "$status" -eq 1 ]'
  check '[ ! -e "$target/alpha.dll" ] && [ -d "$target/NFe/schemas" ] && [ ! -e "$target/NFe/beta.xml" ]'
  # shellcheck disable=SC1003 # the backslash ends the Windows path, not the quote
  unreadable='*** Erro: Não foi possível ler a pasta "\\nvserver\releases\release\'
  check 'log_lines | grep -qF "$unreadable\": "'
  check 'log_lines | grep -qF "${unreadable}NFe\\\": "'
  # Whether the release has a dlls cannot be known in a folder that cannot be
  # listed (Wine looks the name up by listing it): that is a third error.
  check 'log_lines | grep -qF "${unreadable}dlls\\\": "'
  check 'log_lines | grep -qx "ATUALIZAÇÃO CONCLUÍDA COM ERROS" && log_lines | grep -qx "Arquivos não copiados: 3"'
fi
chmod 0755 "$release" "$release/NFe"

# --- the release's dlls on the share cannot be listed (a user namespace and
# Wine's server inside it, as above): its own error line and one file not
# copied, no dlls made in the installation, the other files copied ----------
new_case dlls-unreadable
release=$share/release
target=$drive_c/Norvale/GTarvo
mkdir -p "$release/dlls" "$target"
cp "$pravex" "$release/Pravex.exe"
echo "new alpha" >"$release/alpha.dll"
echo "x" >"$release/dlls/x.dll"
chown 54321:54321 "$release/dlls"
chmod 0711 "$release/dlls"
if may_be_namespace_root; then
  run_from_share_as_namespace_root
  check '[ "$status" -eq 1 ]'
  check '[ "$(cat "$target/alpha.dll")" = "new alpha" ] && [ ! -e "$target/dlls" ]'
  unreadable='*** Erro: Não foi possível ler a pasta "\\nvserver\releases\release\dlls\": '
  check 'log_lines | grep -qF "$unreadable"'
  check 'log_lines | grep -qx "ATUALIZAÇÃO CONCLUÍDA COM ERROS" && log_lines | grep -qx "Arquivos não copiados: 1"'
fi
chmod 0755 "$release/dlls"

# --- a second start while a run is under way (the first waits on its box:
# no installation in the default folder), from the share and for the other
# edition: it ends at once with exit status 3 and touches nothing, while the
# first run goes on, and brings the running window to the front, which
# another program (the probe) had taken; once the first run is killed, a
# third start is not refused and shows its own box ------------------------------
new_case second-start
other=$share/outra
mkdir -p "$other"
cp "$pravex" "$other/Pravex.exe"
printf '[PROGRAMA]\r\nNome=F\r\n' >"$other/PROGRAMA.INI"
echo "a" >"$release/a.dll"
echo "b" >"$other/b.dll"
start
answer "$title\$" 600 || fail "no message box"
first=$pid
# What a run could touch: the releases, the installations, the log's places.
state() {
  find "$release_drive" "$share" "$drive_c/Norvale" "$drive_c/Instalacao" "$drive_c/atu.txt" \
    -printf '%p %y %s %m %T@\n' 2>/dev/null | sort
}
"$wine" "$probe" >"$work/probe" 2>/dev/null &
probe_pid=$!
# foreground TITLE: waits up to 60 s for the probe to say that the window
# titled TITLE is in the foreground.
foreground() {
  for _ in $(seq 300); do [ "$(tail -n 1 "$work/probe")" = "$1" ] && return 0; sleep 0.2; done
  false
}
check 'foreground Sonda'
state >"$work/before"
# Its Unix status: it ends before it loads a window's libraries, too soon
# for the probe to find it.
status=0
"$wine" '\\nvserver\releases\outra\Pravex.exe' >"$work/second.out" 2>&1 || status=$?
state >"$work/after"
check '[ "$status" -eq 3 ]'
check 'cmp -s "$work/before" "$work/after"'
check 'kill -0 "$first"'
check 'foreground "Atualização dos $title"'
kill -KILL "$probe_pid"; wait "$probe_pid" || true
kill -KILL "$first"; wait "$first" || true
start '\\nvserver\releases\outra\Pravex.exe'
answer "$title\$" 600 || fail "the third start showed no box"
kill -KILL "$pid"; wait "$pid" || true


# --- a release with its SHA256SUMS written by GeraSHA256SUMS.exe, as a maker
# on Windows writes it: installed as without one; then the same release half
# copied (a file cut short, another missing): refused, nothing changed -------
manifest_case() {
  new_case "$1"
  target=$drive_c/Norvale/GTarvo
  mkdir -p "$release/NFe" "$release/dlls/sub" "$target"
  printf '[PROGRAMA]\r\nNome=G\r\n' >"$release/PROGRAMA.INI"
  echo "new alpha" >"$release/alpha.dll"
  echo "relatório" >"$release/Relatório de vendas.exe"
  echo "beta" >"$release/NFe/beta.xml"
  echo "x" >"$release/dlls/sub/x.dll"
  echo "old alpha" >"$target/ALPHA.DLL"
  echo "old list" >"$target/listaArqAutenticar.txt"
  "$wine" "$sums" 'D:\Release' </dev/null >"$work/sums.out" 2>&1 || { cat "$work/sums.out"; false; }
}
manifest_case manifest
check '(cd "$release" && sha256sum --quiet -c SHA256SUMS)'
check '[ "$(grep -c . "$release/SHA256SUMS")" -eq 5 ] && ! grep -q PROGRAMA.INI "$release/SHA256SUMS"'
start
finish
check '[ "$status" -eq 0 ]'
check '[ "$(cat "$target/ALPHA.DLL")" = "new alpha" ] && [ "$(cat "$target/Relatório de vendas.exe")" = "relatório" ]'
check '[ -f "$target/dlls/sub/x.dll" ] && [ -f "$target/NFe/beta.xml" ]'
check 'log_lines | grep -qx "ATUALIZAÇÃO CONCLUÍDA"'

manifest_case refused
printf 'new' >"$release/alpha.dll"
rm "$release/dlls/sub/x.dll"
snapshot "$target" >"$work/before"
start
finish refused-summary
check '[ "$status" -eq 1 ]'
check 'snapshot "$target" | cmp -s "$work/before" -'
printf '%s\n' '************' 'SISTEMA GERENCIAL TARVO' '************' \
  '*** Arquivo danificado ou incompleto: "alpha.dll"' '*** Arquivo ausente: "dlls\sub\x.dll"' \
  'ATUALIZAÇÃO NÃO REALIZADA' \
  'A pasta da atualização está incompleta ou danificada. Copie a atualização novamente.' \
  'Início: T' 'Fim : T' '************' >"$work/expected"
log_lines >"$work/log"
check 'cmp -s "$work/expected" "$work/log" || { diff "$work/expected" "$work/log"; false; }'

verdict "wine e2e: every case passed; screenshots in $shots"
