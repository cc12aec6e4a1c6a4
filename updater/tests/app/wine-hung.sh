#!/bin/sh
# The real Pravex.exe under Wine with its release on a share that stops
# answering: a FUSE folder (stalling_share.py) linked as drive D:, in which
# the first read of b.dll waits 12 seconds, as a share on a Wi-Fi or a VPN
# stalls mid-copy. Another Windows program (pravex_hung_probe.exe) asks
# IsHungAppWindow about the window four times a second all along, as Windows'
# ghosting does: it must never say yes. The run must still end as a clean
# one, every file installed and the log written.
#
#   wine-hung.sh PRAVEX.EXE HUNG_PROBE.EXE WINE64 WINESERVER PREFIX EXIT_CODE_PROBE.EXE
#   (exit 77: skipped)
set -eu
pravex=$1 probe=$2 wine=$3 server=$4 prefix=$5 exit_probe=$6
here=$(dirname "$0")
NV_TOP=$(cd "$here" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
require_commands Xvfb xdotool fusermount3
# A machine without FUSE (a container without /dev/fuse, or one that may not
# mount it) cannot make the share: skipped, also under CI=true.
[ -c /dev/fuse ] || skip --also-under-ci "/dev/fuse is missing (FUSE)"
/usr/bin/python3 -c 'import fusepy' 2>/dev/null || skip "python3-fusepy is not installed"

wine_environment "$prefix"
unset WAYLAND_DISPLAY

share_pid=""
desktop_session pravex-wine-hung
at_exit 'rm -rf "$prefix/dosdevices/d:" "$prefix/drive_c/Norvale" "$prefix/drive_c/atu.txt"'
at_exit '[ -z "$share_pid" ] || kill "$share_pid" 2>/dev/null'
at_exit 'fusermount3 -u "$work/share" 2>/dev/null || umount -l "$work/share" 2>/dev/null'
at_exit '"$server" -k 2>/dev/null'

# The release: a.dll, b.dll (the one whose read stalls), c.dll.
mkdir -p "$work/release/Release" "$work/share"
cp "$pravex" "$work/release/Release/Pravex.exe"
for name in a b c; do echo "new $name" >"$work/release/Release/$name.dll"; done
/usr/bin/python3 "$here/stalling_share.py" "$work/release" "$work/share" b.dll 12 \
  >"$work/share.log" 2>&1 &
# shellcheck disable=SC2034 # read by the clean-up (at_exit)
share_pid=$!
until [ -f "$work/share/Release/Pravex.exe" ] || ! kill -0 "$share_pid" 2>/dev/null; do sleep 0.1; done
[ -f "$work/share/Release/Pravex.exe" ] || { cat "$work/share.log"; skip --also-under-ci "the FUSE folder did not mount"; }

make_wine_prefix "$wine" "$server"
"$server" -p </dev/null >/dev/null 2>&1
ln -sfn "$work/share" "$prefix/dosdevices/d:"
target=$prefix/drive_c/Norvale/GTarvo
rm -rf "$prefix/drive_c/Norvale" "$prefix/drive_c/atu.txt"
mkdir -p "$target"

# First, that Wine's IsHungAppWindow says yes of a window whose thread stops
# reading its messages: without that, a run that never hears it shows nothing.
control_status=0
"$wine" "$probe" --control >"$work/control" 2>&1 || control_status=$?
cat "$work/control"
[ "$control_status" -eq 1 ] || { echo "FAILED: IsHungAppWindow never said yes of a window that stopped reading its messages"; exit 1; }

title='Atualização dos Sistemas Norvale Tecnologia'
"$wine" 'D:\Release\Pravex.exe' >"$work/out" 2>&1 &
pid=$!
exit_code_watch "$exit_probe" Pravex.exe "$work/exit-code"
# The window first, however long a loaded machine takes to show it (a new
# prefix's first program can take a minute): the probe's watch starts when it
# has.
until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
# Watched from then until the window goes (three copies with their pauses,
# one of them 12 s long, and the summary box).
"$wine" "$probe" "$title" 600 >"$work/probe" 2>&1 &
probe_pid=$!

# The summary box, once the log is saved, until the program ends: CTest's
# timeout ends a run that never does.
until [ -f "$prefix/drive_c/atu.txt" ]; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
while kill -0 "$pid" 2>/dev/null; do
  box=$(xdotool search --onlyvisible --name "Sistemas Norvale Tecnologia\$" 2>/dev/null | tail -1)
  [ -n "$box" ] && xdotool windowfocus "$box" 2>/dev/null && xdotool key --clearmodifiers Return
  sleep 0.4
done
wait "$pid" || true
exit_code_of "$work/exit-code"
probe_status=0
wait "$probe_pid" || probe_status=$?
cat "$work/probe"

grep -q "stalling the read of /Release/b.dll" "$work/share.log" || fail "the read of b.dll never stalled"
[ "$probe_status" -eq 0 ] || fail "IsHungAppWindow said yes, or asked nothing (status $probe_status)"
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
for name in a b c; do
  [ "$(cat "$target/$name.dll" 2>/dev/null)" = "new $name" ] || fail "$name.dll not installed"
done
head -c 6 "$prefix/drive_c/atu.txt" 2>/dev/null | grep -q '{.rtf1' || fail "no log in C:\\atu.txt"
if [ "${failures:-0}" -ne 0 ]; then
  echo "-- what Wine and the program wrote:"; cat "$work/out"
  echo "-- the share's log:"; cat "$work/share.log"
fi
verdict "PASSED: the window answered throughout a 12 s stall of the share"
