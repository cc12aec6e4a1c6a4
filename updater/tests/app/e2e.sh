#!/bin/sh
# End-to-end runs of the built Pravex, as a user starts it: the program lies in
# a release folder, runs under its own Xvfb, and /mnt is a temporary folder in
# a private mount namespace. The boxes are confirmed with Return and the folder
# dialog is cancelled with Escape, as a user would with the keyboard. Each case
# checks the program's exit status and what it left on the drives:
#   installed   the release is installed               exit status 0,
#               at least a second per copied file
#   not-copied  one file cannot replace a folder       exit status 1
#   cancelled   no installation, the dialog cancelled  exit status 2
#   second-start  a second start during a run          exit status 3,
#               nothing changed
#   manifest    a release with its SHA256SUMS (written with the README's
#               command) is installed                  exit status 0
#   refused     the same release, half copied: nothing changes, the log
#               says why                               exit status 1
# Usage: e2e.sh PRAVEX   (exit 77: skipped; under CI=true a missing capability
# fails the test instead, since the CI machine has them all)
# Variables and functions used only in the code handed to check (eval):
# shellcheck disable=SC2034,SC2317
set -eu
pravex=$1
title="Atualização dos Sistemas Norvale Tecnologia"

NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"

require_commands Xvfb xdotool unrtf
require_private_mounts
desktop_session pravex-e2e

# The release on drive D:, the installation on drive C: of the case's drives.
lay_out() {
  mnt=$work/$1/mnt
  release=$mnt/d/Release
  target=$mnt/c/Norvale/GTarvo
  mkdir -p "$release" "$mnt/c"
  cp "$pravex" "$release/Pravex"
  printf '[PROGRAMA]\r\nNome=G\r\n' >"$release/PROGRAMA.INI"
}

# Each case's namespace has a lock folder of its own.
private_lock=$(private_lock_folder)

# Runs Pravex with /mnt the case's drives and answers what it shows (a second
# window with the program's title: a message box or the folder dialog), in
# turn with the keys of `answers`, then with Return, until it ends (however
# long a loaded machine makes the run: CTest's timeout ends one that never
# does). Sets `status`.
answers=""
run_case() {
  status=0
  unshare -m sh -c '
    mount --make-rprivate / && mount --bind "$1" /mnt || exit 125
    eval "$5"
    "$2" &
    pid=$!
    title=$3 answers=$4
    windows() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | sort | tr "\n" " "; }
    while kill -0 $pid 2>/dev/null; do
      # A second window with the title is a box or the dialog, which are modal:
      # it gets the next answer, and the same again if it is still there five
      # seconds later (a key sent before the window took it), far longer than
      # a loaded machine takes to close a window. One window may follow another
      # at once, so what counts is that the set of windows has changed.
      shown=$(windows)
      if [ "$(echo $shown | wc -w)" -ge 2 ]; then
        key=${answers%% *}
        xdotool key "${key:-Return}" 2>/dev/null || true
        waited=0
        while [ $waited -lt 25 ] && kill -0 $pid 2>/dev/null && [ "$(windows)" = "$shown" ]; do
          sleep 0.2; waited=$((waited + 1))
        done
        [ $waited -lt 25 ] && answers=${answers#"$key"} && answers=${answers# }
      fi
      sleep 0.2
    done
    wait $pid
  ' sh "$mnt" "$release/Pravex" "$title" "$answers" "$private_lock" || status=$?
}

# The saved log as text.
log_text() { rtf_log_text "$mnt/c/atu.txt"; }
# The seconds from the log's "Início" time to its "Fim" time: times of day to
# the second, so a run of N seconds or more shows as N or more; one that
# passes midnight counts on.
logged_seconds() {
  echo "$1" | awk '/^Início: / { start = $NF } /^Fim +: / { end = $NF }
    function seconds(t, p) { split(t, p, ":"); return p[1] * 3600 + p[2] * 60 + p[3] }
    END { d = seconds(end) - seconds(start); print d < 0 ? d + 86400 : d }'
}

case=installed
lay_out $case
mkdir -p "$release/NFe" "$release/dlls/sub" "$target/NFe/01-envio"
echo "new alpha" >"$release/alpha.dll"
echo "beta" >"$release/beta.exe"
echo "nota" >"$release/NFe/nota.xml"
echo "x" >"$release/dlls/sub/x.dll"
echo "old alpha" >"$target/ALPHA.DLL"
echo "old list" >"$target/listaArqAutenticar.txt"
echo "pad" >"$target/ORDERPAD.INI"
run_case
check '[ "$status" -eq 0 ]'
check '[ "$(cat "$target/ALPHA.DLL")" = "new alpha" ]'
check '[ ! -e "$target/alpha.dll" ]'
check '[ "$(cat "$target/beta.exe")" = "beta" ]'
check '[ -f "$target/PROGRAMA.INI" ]'
check '[ ! -e "$target/Pravex" ]'
check '[ "$(cat "$target/NFe/nota.xml")" = "nota" ]'
check '[ -f "$target/dlls/sub/x.dll" ]'
check '[ -f "$target/PRESALE.INI" ] && [ ! -e "$target/ORDERPAD.INI" ]'
check '[ ! -e "$target/listaArqAutenticar.txt" ]'
check 'head -c 6 "$mnt/c/atu.txt" | grep -q "{.rtf1"'
text=$(log_text)
check 'echo "$text" | grep -q "\"alpha.dll\" copiado"'
check 'echo "$text" | grep -qx "ATUALIZAÇÃO CONCLUÍDA"'
# The pause as the program ships it: at least one second per copied file (the
# four above). A lower bound only: a loaded machine may take longer.
copied=$(echo "$text" | grep -c '" copiado$' || true)
check '[ "$copied" -eq 4 ] && [ "$(logged_seconds "$text")" -ge "$copied" ]'

# A folder where a file of the release should land cannot be replaced by it.
# The release has no dlls: the installation gets none and the log says nothing
# of it.
case=not-copied
lay_out $case
echo "a" >"$release/a.dll"
mkdir -p "$target/A.DLL"
echo "keep" >"$target/A.DLL/keep.txt"
run_case
check '[ "$status" -eq 1 ]'
check '[ "$(cat "$target/A.DLL/keep.txt")" = "keep" ]'
check '[ -f "$target/PROGRAMA.INI" ]'
text=$(log_text)
check 'echo "$text" | grep -q "Erro: Não foi possível copiar \"a.dll\""'
check 'echo "$text" | grep -qx "ATUALIZAÇÃO CONCLUÍDA COM ERROS"'
check 'echo "$text" | grep -qx "Arquivos não copiados: 1"'
check '[ ! -e "$target/dlls" ] && ! echo "$text" | grep -q dlls'

# No installation in the default folder: the user cancels the folder dialog.
case=cancelled
lay_out $case
answers="Return Escape Return"  # the missing-folder box, the dialog, the abort box
run_case
check '[ "$status" -eq 2 ]'
check '[ ! -e "$mnt/c/Norvale" ]'
check '[ ! -e "$mnt/c/atu.txt" ] && [ ! -e "$mnt/d/atu.txt" ]'

# A second start while a run is under way, from another release folder of
# another edition: it ends at once with exit status 3, shows no window and
# changes nothing (no file, no log, not the lock), while the first run goes
# on. The first run waits on its box (no installation in the default folder)
# for as long as the case needs. Once it is killed, a third start is not
# refused: it shows its own box.
case=second-start
lay_out $case
other=$mnt/e/Outra
mkdir -p "$other"
cp "$pravex" "$other/Pravex"
printf '[PROGRAMA]\r\nNome=F\r\n' >"$other/PROGRAMA.INI"
echo "b" >"$other/b.dll"
status=0
unshare -m sh -c '
  mount --make-rprivate / && mount --bind "$1" /mnt || exit 125
  eval "$4"
  title=$2 out=$3
  # Waits, up to 120 s (far above a loaded machine), until the program PID
  # shows its box (a second window with the title).
  shows_box() {
    rounds=600
    until [ "$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | wc -l)" -ge 2 ]; do
      kill -0 "$1" 2>/dev/null && [ $rounds -gt 0 ] || return 1
      sleep 0.2; rounds=$((rounds - 1))
    done
  }
  state() { find /mnt /run/lock -printf "%p %y %s %m %T@\n" | sort; }
  /mnt/d/Release/Pravex &
  first=$!
  shows_box $first || { kill -KILL $first; echo "the first run showed no box"; exit 124; }
  state >"$out/before"
  # Up to 120 s for the second start to end; one that runs on is killed.
  /mnt/e/Outra/Pravex >"$out/second.out" 2>&1 &
  second=$!
  rounds=600
  while kill -0 $second 2>/dev/null && [ $rounds -gt 0 ]; do sleep 0.2; rounds=$((rounds - 1)); done
  kill -KILL $second 2>/dev/null || true
  wait $second && echo 0 >"$out/second" || echo $? >"$out/second"
  state >"$out/after"
  kill -0 $first 2>/dev/null && echo on >"$out/first"
  kill -KILL $first; wait $first || true
  /mnt/e/Outra/Pravex &
  third=$!
  if shows_box $third; then echo box >"$out/third"; fi
  kill -KILL $third; wait $third || true
' sh "$mnt" "$title" "$work/$case" "$private_lock" || status=$?
check '[ "$status" -eq 0 ]'
check '[ "$(cat "$work/$case/second")" -eq 3 ]'
check 'cmp -s "$work/$case/before" "$work/$case/after"'
check '[ ! -s "$work/$case/second.out" ]'
check '[ "$(cat "$work/$case/first")" = on ]'
check '[ "$(cat "$work/$case/third")" = box ]'
check '[ ! -e "$mnt/c/atu.txt" ] && [ ! -e "$mnt/c/Norvale" ]'


# A release with its SHA256SUMS, as the README tells a maker to write it.
manifest_release() {
  lay_out "$1"
  mkdir -p "$release/NFe" "$release/dlls/sub" "$target"
  echo "new alpha" >"$release/alpha.dll"
  echo "relatório" >"$release/Relatório de vendas.exe"
  echo "nota" >"$release/NFe/nota.xml"
  echo "x" >"$release/dlls/sub/x.dll"
  echo "old alpha" >"$target/ALPHA.DLL"
  echo "old list" >"$target/listaArqAutenticar.txt"
  release_sums "$release" >"$work/SHA256SUMS"
  mv "$work/SHA256SUMS" "$release/SHA256SUMS"
}

case=manifest
manifest_release $case
run_case
check '[ "$status" -eq 0 ]'
check '[ "$(cat "$target/ALPHA.DLL")" = "new alpha" ]'
check '[ "$(cat "$target/Relatório de vendas.exe")" = "relatório" ]'
check '[ -f "$target/dlls/sub/x.dll" ] && [ -f "$target/NFe/nota.xml" ]'
check 'log_text | grep -qx "ATUALIZAÇÃO CONCLUÍDA"'

# Half copied: a file cut short, another not there yet.
case=refused
manifest_release $case
printf 'new' >"$release/alpha.dll"
rm "$release/NFe/nota.xml"
snapshot "$target" >"$work/before"
run_case
check '[ "$status" -eq 1 ]'
check 'snapshot "$target" | cmp -s "$work/before" -'
text=$(log_text)
check 'echo "$text" | grep -qx "\*\*\* Arquivo danificado ou incompleto: \"alpha.dll\""'
check 'echo "$text" | grep -qx "\*\*\* Arquivo ausente: \"NFe/nota.xml\""'
check 'echo "$text" | grep -qx "ATUALIZAÇÃO NÃO REALIZADA"'

verdict "e2e: exit statuses 0, 1, 2 and 3 as expected"
