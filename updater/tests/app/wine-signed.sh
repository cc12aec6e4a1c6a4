#!/bin/sh
# The signed Pravex.exe of the zip (made by the signing test) run once under
# Wine as a user starts it, in a Wine prefix and an Xvfb of its own: from a
# release folder with one file and PROGRAMA.INI beside it, into an existing
# installation, the summary box answered. Exit status 0, the file copied and
# the log saved show that the signature left the program whole.
#
#   wine-signed.sh PRAVEX.EXE WINE64 WINESERVER PREFIX EXIT_CODE_PROBE.EXE   (exit 77: skipped)
set -eu
pravex=$1 wine=$2 server=$3 prefix=$4 exit_probe=$5
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
require_commands Xvfb xdotool
[ -f "$pravex" ] || skip "no signed $pravex (the signing test did not make one)"

wine_environment "$prefix"
unset WAYLAND_DISPLAY
pid=""
drive_c=$prefix/drive_c
desktop_session pravex-wine-signed
at_exit 'rm -rf "$drive_c/Release" "$drive_c/Norvale" "$drive_c/atu.txt"'
at_exit '"$server" -k 2>/dev/null'
at_exit '[ -z "$pid" ] || kill "$pid" 2>/dev/null'
make_wine_prefix "$wine" "$server"
rm -rf "$drive_c/Release" "$drive_c/Norvale" "$drive_c/atu.txt"
mkdir -p "$drive_c/Release" "$drive_c/Norvale/GTarvo"
cp "$pravex" "$drive_c/Release/Pravex.exe"
printf '[PROGRAMA]\r\nNome=G\r\n' >"$drive_c/Release/PROGRAMA.INI"
echo "new" >"$drive_c/Release/a.dll"

"$wine" 'C:\Release\Pravex.exe' >"$work/out" 2>&1 &
pid=$!
exit_code_watch "$exit_probe" Pravex.exe "$work/exit-code"
# The summary box comes once the log is saved; Return answers it. Until the
# program ends: CTest's timeout ends a run that never does.
while kill -0 "$pid" 2>/dev/null; do
  if [ -f "$drive_c/atu.txt" ]; then
    for box in $(xdotool search --onlyvisible --name 'Sistemas Norvale Tecnologia$' 2>/dev/null); do
      xdotool windowfocus "$box" 2>/dev/null && xdotool key Return 2>/dev/null || true
    done
  fi
  sleep 0.2
done
wait "$pid" || true
exit_code_of "$work/exit-code"
pid=""

[ "$status" -eq 0 ] || { fail "exit status $status"; cat "$work/out"; }
[ "$(cat "$drive_c/Norvale/GTarvo/a.dll" 2>/dev/null)" = new ] || fail "a.dll was not copied"
head -c 6 "$drive_c/atu.txt" 2>/dev/null | grep -q '{.rtf1' || fail 'no RTF log in C:\atu.txt'
verdict "the signed Pravex.exe ran: exit status 0, a.dll copied, log saved"
