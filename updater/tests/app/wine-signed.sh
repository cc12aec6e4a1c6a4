#!/bin/sh
# The signed Pravex.exe of the zip (made by the signing test) run once under
# Wine as a user starts it, in a Wine prefix and an Xvfb of its own: from a
# release folder with one file and PROGRAMA.INI beside it, into an existing
# installation, the summary box answered. Exit status 0, the file copied and
# the log saved show that the signature left the program whole.
#
#   wine-signed.sh PRAVEX.EXE WINE64 WINESERVER PREFIX     (exit 77: skipped)
set -eu
pravex=$1 wine=$2 server=$3 prefix=$4
. "$(dirname "$0")/e2e-common.sh"
require_commands Xvfb xdotool
[ -f "$pravex" ] || skip "no signed $pravex (the signing test did not make one)"

export WINEPREFIX="$prefix" WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset WAYLAND_DISPLAY
work=$(mktemp -d /tmp/pravex-wine-signed-XXXXXX)
xvfb="" pid=""
drive_c=$prefix/drive_c
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  "$server" -k 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work" "$drive_c/Release" "$drive_c/Norvale" "$drive_c/atu.txt"
}
trap cleanup EXIT

start_xvfb "$work"
make_wine_prefix "$wine" "$server"
rm -rf "$drive_c/Release" "$drive_c/Norvale" "$drive_c/atu.txt"
mkdir -p "$drive_c/Release" "$drive_c/Norvale/GTarvo"
cp "$pravex" "$drive_c/Release/Pravex.exe"
printf '[PROGRAMA]\r\nNome=G\r\n' >"$drive_c/Release/PROGRAMA.INI"
echo "new" >"$drive_c/Release/a.dll"

"$wine" 'C:\Release\Pravex.exe' >"$work/out" 2>&1 &
pid=$!
# The summary box comes once the log is saved; Return answers it.
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  if [ -f "$drive_c/atu.txt" ]; then
    for box in $(xdotool search --onlyvisible --name 'Sistemas Norvale Tecnologia$' 2>/dev/null); do
      xdotool windowfocus "$box" 2>/dev/null && xdotool key Return 2>/dev/null || true
    done
  fi
  sleep 0.2
done
status=0
if kill -0 "$pid" 2>/dev/null; then
  echo "FAILED: the program did not end within 60 s"; cat "$work/out"; exit 1
fi
wait "$pid" || status=$?
pid=""

fail=0
[ "$status" -eq 0 ] || { echo "FAILED: exit status $status"; cat "$work/out"; fail=1; }
[ "$(cat "$drive_c/Norvale/GTarvo/a.dll" 2>/dev/null)" = new ] || { echo "FAILED: a.dll was not copied"; fail=1; }
head -c 6 "$drive_c/atu.txt" 2>/dev/null | grep -q '{.rtf1' || { echo "FAILED: no RTF log in C:\\atu.txt"; fail=1; }
[ $fail -eq 0 ] && echo "the signed Pravex.exe ran: exit status 0, a.dll copied, log saved"
exit $fail
