#!/bin/sh
# End-to-end run of the built Pravex, as a user starts it: the program lies in
# a release folder, runs under its own Xvfb, and /mnt/c is a temporary folder
# in a private mount namespace. The summary box is confirmed with a key press.
# Usage: e2e.sh PRAVEX   (exit 77: skipped)
set -eu
pravex=$1
skip() { echo "SKIPPED: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "needs root for a private mount namespace (unshare -m)"
command -v Xvfb >/dev/null || skip "Xvfb is not installed"
command -v xdotool >/dev/null || skip "xdotool is not installed"
unshare -m true 2>/dev/null || skip "unshare -m is not allowed here"

work=$(mktemp -d /tmp/pravex-e2e-XXXXXX)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"

# Release on drive D:, installation on drive C:.
release=$work/mnt/d/Release
target=$work/mnt/c/Norvale/GTarvo
mkdir -p "$release/NFe" "$release/dlls/sub" "$target/NFe/01-envio"
cp "$pravex" "$release/Pravex"
printf '[PROGRAMA]\r\nNome=G\r\n' >"$release/PROGRAMA.INI"
echo "new alpha" >"$release/alpha.dll"
echo "beta" >"$release/beta.exe"
echo "nota" >"$release/NFe/nota.xml"
echo "x" >"$release/dlls/sub/x.dll"
echo "old alpha" >"$target/ALPHA.DLL"
echo "old list" >"$target/listaArqAutenticar.txt"
echo "pad" >"$target/ORDERPAD.INI"

# A display of our own; -displayfd writes the number it chose.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
display=:$(cat "$work/display")

# Inside the namespace: /mnt is the sandbox's mnt. Once the log file exists the
# summary box is up; Return confirms it (the box has the keyboard focus).
status=0
DISPLAY=$display unshare -m sh -c '
  set -e
  mount --make-rprivate /
  mount --bind "$1/mnt" /mnt
  "$2/Pravex" &
  pid=$!
  for _ in $(seq 300); do
    kill -0 $pid 2>/dev/null || break
    if [ -e /mnt/c/atu.txt ]; then xdotool key Return 2>/dev/null || true; fi
    sleep 0.2
  done
  wait $pid
' sh "$work" "$release" || status=$?

fail=0
check() { if ! eval "$1"; then echo "FAILED: $1"; fail=1; fi; }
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
check '[ -f "$work/mnt/c/atu.txt" ]'
check 'head -c 6 "$work/mnt/c/atu.txt" | grep -q "{.rtf1"'
if command -v unrtf >/dev/null; then
  # unrtf writes its text in Latin-1.
  text=$(unrtf --text "$work/mnt/c/atu.txt" 2>/dev/null | iconv -f ISO-8859-1 -t UTF-8)
  check 'echo "$text" | grep -q "\"alpha.dll\" copiado"'
  check 'echo "$text" | grep -q "ATUALIZAÇÃO CONCLUÍDA"'
fi
[ $fail -eq 0 ] && echo "e2e: the release was installed, exit status $status"
exit $fail
