#!/bin/sh
# The built Pravex under the faults users meet: a disk that fills up during a
# copy, a read-only installation, read-only installed files, a read-only
# release file installed and then updated, a release file removed during the
# pause, kills during a copy followed by a clean run, and
# a log that can be saved nowhere. Each case runs the program in a private
# mount namespace in which /mnt is a folder of its own (and /run/lock, where
# the program claims the machine's one run), under one Xvfb.
# After each: every installed file is its old or its new version byte for
# byte, every failed copy has its line, the exit status is as specified.
# Also a release whose folders (the release, its NFe, its dlls) cannot be
# listed: an error, not an empty run.
# Usage: e2e_faults.sh PRAVEX   (exit 77: skipped)
# Variables and functions used only in the code handed to check (eval):
# shellcheck disable=SC2034,SC2317
set -eu
pravex=$1
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"

require_commands Xvfb xdotool unrtf
require_private_mounts
# The system's failure texts in the lines below are the C locale's.
export LC_ALL=C.UTF-8
desktop_session pravex-faults

# A case folder: its own mnt with the release on D: and the installation on C:.
new_case() {
  case=$1
  dir=$work/$case
  release=$dir/mnt/d/Release
  target=$dir/mnt/c/Norvale/GTarvo
  mkdir -p "$release" "$target" "$dir/old" "$dir/new"
  cp "$pravex" "$release/Pravex"
}

# A release file NAME with new content, and its old version in the installation
# (written by the case's set-up, which may first mount something over it).
release_file() { printf '%s' "$2" >"$dir/new/$1"; cp "$dir/new/$1" "$release/$1"; }
old_file() { printf '%s' "$2" >"$dir/old/$1"; }

# Runs the program once in the case's namespace. SETUP runs there first (as
# sh code, after /mnt is the case's mnt), DURING while the program runs (with
# $pid). The summary box is confirmed once it shows (a second window of the
# program's title). Sets $status; the installation as the run left it
# ($installed, inside the namespace) is copied to $dir/after, the log text to
# $dir/log (from the saved log, copied out to $dir/log.rtf). The program is
# started from D:, by its path under /mnt, so that the log's second place is
# D:'s root (/mnt/d/atu.txt), never this machine's /atu.txt.
installed=/mnt/c/Norvale/GTarvo
namespaces=-m
run_case() {
  rm -rf "$dir/after" "$dir/log" "$dir/log.rtf"
  mkdir -p "$dir/after"
  status=0
  # shellcheck disable=SC2086 # the namespace options, one word each
  unshare $namespaces sh -c '
    set -e
    mount --make-rprivate /
    mount --bind "$1/mnt" /mnt
    eval "$5"
    eval "$2"
    /mnt/d/Release/Pravex &
    pid=$!
    eval "$3"
    # Until the program ends, however long a loaded machine makes the run:
    # the timeout of the test in CTest ends a run that never does.
    while kill -0 $pid 2>/dev/null; do
      windows=$(xdotool search --onlyvisible --name "Norvale Tecnologia" 2>/dev/null | wc -l)
      [ "$windows" -ge 2 ] && xdotool key Return 2>/dev/null
      sleep 0.1
    done
    code=0; wait $pid || code=$?
    cp -a "$4/." "$1/after/"
    for log in /mnt/c/atu.txt /mnt/d/atu.txt /mnt/d/Release/atu.txt; do
      if [ -f "$log" ]; then cp "$log" "$1/log.rtf"; break; fi
    done
    exit $code
  ' sh "$dir" "$1" "${2:-}" "$installed" "$(private_lock_folder)" || status=$?
  if [ -f "$dir/log.rtf" ]; then rtf_log_text "$dir/log.rtf" >"$dir/log"; fi
}

# Installs the old versions into the installation (inside the namespace).
install_old='for f in "$1"/old/*; do cp "$f" /mnt/c/Norvale/GTarvo/; done'

is_old_or_new() {
  cmp -s "$dir/after/$1" "$dir/new/$1" || cmp -s "$dir/after/$1" "$dir/old/$1"
}
is_new() { cmp -s "$dir/after/$1" "$dir/new/$1"; }
is_old() { cmp -s "$dir/after/$1" "$dir/old/$1"; }
logged() { grep -qF "$1" "$dir/log"; }
failed_line() { logged "*** Erro: Não foi possível copiar \"$1\": $2"; }
# shellcheck disable=SC2010 # the names are the program's own temporary ones
no_leftover() { ! ls -A "$dir/after" | grep -q '\.pravex-'; }

# --- The disk fills up during the copy of big.bin (a 1 MiB file system).
new_case disk-full
release_file a.dll "new a"
release_file big.bin "$(head -c 2000000 /dev/zero | tr '\0' b)"
release_file z.dll "new z"
old_file big.bin "old big"
old_file z.dll "old z"
run_case "mount -t tmpfs -o size=1m tmpfs /mnt/c/Norvale/GTarvo; $install_old"
check '[ "$status" -eq 1 ]'
check 'is_new a.dll && is_old big.bin && is_new z.dll'
check 'failed_line big.bin "No space left on device"'
check 'logged "Arquivos não copiados: 1"'
check no_leftover

# --- A read-only installation: every copy fails with its line, nothing changes.
new_case read-only-installation
release_file a.dll "new a"
release_file b.dll "new b"
old_file a.dll "old a"
run_case "$install_old; mount --bind /mnt/c/Norvale/GTarvo /mnt/c/Norvale/GTarvo
          mount -o remount,bind,ro /mnt/c/Norvale/GTarvo"
check '[ "$status" -eq 1 ]'
check 'is_old a.dll && [ ! -e "$dir/after/b.dll" ]'
check 'failed_line a.dll "Read-only file system" && failed_line b.dll "Read-only file system"'
check 'logged "Arquivos não copiados: 2"'

# --- Read-only installed files (no write bit for the owner): not replaced,
# not deleted by the housekeeping of a point-of-sale installation.
new_case read-only-files
target=$dir/mnt/c/Norvale/"Frente de caixa"
mkdir -p "$target"
printf '[PROGRAMA]\r\nNome=F\r\n' >"$release/PROGRAMA.INI"
release_file ro.dll "new ro"
release_file rw.dll "new rw"
old_file ro.dll "old ro"
old_file rw.dll "old rw"
cp "$dir/old/ro.dll" "$dir/old/rw.dll" "$target/"
echo "retired" >"$target/ledgerexport.exe"
echo "retired" >"$target/stockreport.exe"
chmod 0444 "$target/ro.dll" "$target/ledgerexport.exe"
installed="/mnt/c/Norvale/Frente de caixa"
run_case ""
installed=/mnt/c/Norvale/GTarvo
check '[ "$status" -eq 1 ]'
check 'is_old ro.dll && is_new rw.dll'
check 'failed_line ro.dll "Permission denied"'
check '[ -e "$dir/after/ledgerexport.exe" ] && [ ! -e "$dir/after/stockreport.exe" ]'

# --- A read-only release file (burned on a CD, protected on the server):
# installed with its owner's write permission, so that the next release,
# read-only as well, replaces it.
new_case read-only-release
release_file ro.dll "first ro"
chmod 0444 "$release/ro.dll"
run_case ""
check '[ "$status" -eq 0 ] && [ "$(cat "$dir/after/ro.dll")" = "first ro" ]'
check '[ "$(stat -c %a "$target/ro.dll")" = 644 ]'
release_file ro.dll "second ro"
chmod 0444 "$release/ro.dll"
run_case ""
check '[ "$status" -eq 0 ] && is_new ro.dll'

# --- A release file removed during the pause after the copy before it.
new_case release-file-removed
release_file a.dll "new a"
release_file b.dll "new b"
release_file c.dll "new c"
old_file b.dll "old b"
cp "$dir/old/b.dll" "$target/"
run_case "" 'until cmp -s /mnt/c/Norvale/GTarvo/a.dll /mnt/d/Release/a.dll; do
               kill -0 $pid 2>/dev/null || break
               sleep 0.02
             done
             rm /mnt/d/Release/b.dll'
check '[ "$status" -eq 1 ]'
check 'is_new a.dll && is_old b.dll && is_new c.dll'
check 'failed_line b.dll "No such file or directory"'

# --- Kills during the copy of a large file, then a run to the end: the
# installed file is always the old or the new one, each run removes the
# leftover of the one killed before it, and the last leaves none. In each
# killed run big.bin comes from a share (stalling_share.py) whose read that
# reaches a given byte waits until the share is told to answer: the kill comes
# once that read waits and the run's temporary file is there, so that it hits
# the copy in progress however slowly the machine runs.
new_case killed
release_file small.dll "new small"
head -c 96000000 /dev/urandom >"$dir/new/big.bin"
cp "$dir/new/big.bin" "$release/big.bin"
old_file big.bin "old big"
cp "$dir/old/big.bin" "$target/"
# shellcheck disable=SC2010 # the names are the program's own temporary ones
temps() { ls -A "$1" | grep '^\.big\.bin\.pravex-' || true; }
share=$dir/share
share_pid=""
at_exit '[ -z "$share_pid" ] || kill -USR1 "$share_pid" 2>/dev/null; fusermount3 -u "$share" 2>/dev/null'
aimed=0
if [ ! -c /dev/fuse ] || ! command -v fusermount3 >/dev/null ||
   ! /usr/bin/python3 -c 'import fusepy' 2>/dev/null; then
  # The share needs FUSE (fuse3, python3-fusepy).
  pass_case_over "no FUSE (/dev/fuse, fuse3 and python3-fusepy)"
else
  mkdir -p "$share"
  for byte in 1000000 30000000 60000000 95000000; do
    /usr/bin/python3 "$NV_TOP/updater/tests/app/stalling_share.py" "$dir/new" "$share" big.bin 600 "$byte" \
      >"$dir/share.log" 2>&1 &
    share_pid=$!
    until mountpoint -q "$share" || ! kill -0 "$share_pid" 2>/dev/null; do sleep 0.05; done
    check 'mountpoint -q "$share" || ! cat "$dir/share.log"'
    temps "$target" >"$dir/before"
    run_case "mount --bind '$share/big.bin' /mnt/d/Release/big.bin" \
      'until grep -q "^stalling the read" "$1/share.log" &&
             ls -A /mnt/c/Norvale/GTarvo | grep "^\.big\.bin\.pravex-" | grep -qvxF -f "$1/before"; do
         # A run that ends, or shows its summary, without that read is a failure.
         kill -0 $pid 2>/dev/null || break
         [ "$(xdotool search --onlyvisible --name "Norvale Tecnologia" 2>/dev/null | wc -l)" -lt 2 ] || break
         sleep 0.01
       done
       kill -9 $pid'
    kill -USR1 "$share_pid"
    fusermount3 -u "$share"
    wait "$share_pid" || true
    share_pid=""
    leftovers=$(temps "$dir/after" | wc -l)
    # A leftover of this run shows that the kill hit a copy in progress.
    if temps "$dir/after" | grep -qvxF -f "$dir/before"; then aimed=$((aimed + 1)); fi
    check 'is_old_or_new big.bin'
    check '[ "$leftovers" -le 1 ]'
  done
  check '[ "$aimed" -eq 4 ]'
fi
run_case ""
check '[ "$status" -eq 0 ]'
check 'is_new big.bin && is_new small.dll'
check no_leftover

# --- The log can be saved in none of its places: C: and D: are read-only,
# the installation itself is writable. The files are installed, and the run
# ends with errors: nothing records what it did.
new_case log-unwritable
release_file a.dll "new a"
run_case "mount --bind /mnt/c /mnt/c; mount -o remount,bind,ro /mnt/c
          mount --bind /mnt/d /mnt/d; mount -o remount,bind,ro /mnt/d
          mount --bind '$target' /mnt/c/Norvale/GTarvo"
check '[ "$status" -eq 1 ]'
check 'is_new a.dll'
check '[ ! -e "$dir/log" ] && [ ! -e "$dir/mnt/c/atu.txt" ] && [ ! -e "$dir/mnt/d/atu.txt" ]'
check '[ ! -e "$release/atu.txt" ]'

# --- Kills at points of a run, each once a given line is in the log on the
# disk: the header, a file of the executables' phase, the phase's end (its
# housekeeping done), the NFe phase's start. The log left says that the run
# did not end, and every file it says was copied is installed, the release's
# byte for byte.
new_case killed-at-lines
for i in 1 2 3 4 5 6 7 8; do release_file "f$i.dll" "new f$i"; old_file "f$i.dll" "old f$i"; done
mkdir -p "$release/NFe"
for i in 1 2; do printf 'n%s' "$i" >"$release/NFe/n$i.xml"; done
# Every "x" copiado line's file, installed as the release has it (NFe files
# in the installation's NFe folder).
copied_are_installed() {
  rtf_log_lines "$dir/log.rtf" | sed -n 's/^"\(.*\)" copiado$/\1/p' >"$dir/copied"
  while IFS= read -r name; do
    if [ -f "$release/$name" ]; then
      cmp -s "$release/$name" "$dir/after/$name" || return 1
    else
      cmp -s "$release/NFe/$name" "$dir/after/NFe/$name" || return 1
    fi
  done <"$dir/copied"
}
ends_interrupted() {
  rtf_log_lines "$dir/log.rtf" | tail -n 3 >"$dir/last"
  [ "$(sed -n 1p "$dir/last")" = "ATUALIZAÇÃO INTERROMPIDA" ] &&
    sed -n 2p "$dir/last" | grep -qx 'Início: [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' &&
    [ "$(sed -n 3p "$dir/last")" = "************" ]
}
for line in 'Iniciando atualização "EXECUTÁVEIS"' '"f4.dll" copiado' \
            'Atualização "EXECUTÁVEIS" finalizada' 'Iniciando atualização "NFe"'; do
  # The log of the run before would hold the line from the start.
  rm -rf "$target/NFe" "$dir/mnt/c/atu.txt"
  export kill_line="$line"
  run_case "$install_old" 'for _ in $(seq 600); do
                 unrtf --text "$1/mnt/c/atu.txt" 2>/dev/null | iconv -f ISO-8859-1 -t UTF-8 |
                   grep -qxF "$kill_line" && break
                 sleep 0.05
               done
               kill -9 $pid'
  check '[ "$status" -eq 137 ]'
  check 'rtf_log_lines "$dir/log.rtf" | grep -qxF "$line"'
  check ends_interrupted
  check copied_are_installed
done
check '[ "$(wc -l <"$dir/copied")" -eq 8 ]'

# --- The release folder and its NFe folder cannot be listed. Root lists any
# folder, so the program runs as the root of a user namespace of its own, in
# which the owner of those folders is no user and their permissions hold: it
# may pass through them (to PROGRAMA.INI and itself) but not list them. Each
# is one error line with the reason, and the run ends with errors.
new_case release-unreadable
release_file a.dll "new a"
mkdir "$release/NFe"
echo "beta" >"$release/NFe/beta.xml"
chown 54321:54321 "$release" "$release/NFe"
chmod 0711 "$release" "$release/NFe"
if may_be_namespace_root; then
  namespaces="-U -r -m"
  run_case ""
  namespaces=-m
  check '[ "$status" -eq 1 ]'
  check '[ ! -e "$dir/after/a.dll" ] && [ -d "$dir/after/NFe/schemas" ] && [ ! -e "$dir/after/NFe/beta.xml" ]'
  # The program is started by its own path, below the case's folder.
  check 'logged "*** Erro: Não foi possível ler a pasta \"/mnt/d/Release/\": Permission denied"'
  check 'logged "*** Erro: Não foi possível ler a pasta \"/mnt/d/Release/NFe/\": Permission denied"'
  check 'logged "ATUALIZAÇÃO CONCLUÍDA COM ERROS" && logged "Arquivos não copiados: 2"'
fi
chmod 0755 "$release" "$release/NFe"

# --- The release's dlls folder cannot be listed (as above, as the root of a
# user namespace): its own error line and one file not copied, no dlls made in
# the installation, the release's files copied as usual.
new_case dlls-unreadable
release_file a.dll "new a"
mkdir "$release/dlls"
echo "x" >"$release/dlls/x.dll"
chown 54321:54321 "$release/dlls"
chmod 0711 "$release/dlls"
if may_be_namespace_root; then
  namespaces="-U -r -m"
  run_case ""
  namespaces=-m
  check '[ "$status" -eq 1 ]'
  check 'is_new a.dll && [ ! -e "$dir/after/dlls" ]'
  check 'logged "*** Erro: Não foi possível ler a pasta \"/mnt/d/Release/dlls/\": Permission denied"'
  check 'logged "ATUALIZAÇÃO CONCLUÍDA COM ERROS" && logged "Arquivos não copiados: 1"'
fi
chmod 0755 "$release/dlls"

verdict "e2e faults: every case held"
