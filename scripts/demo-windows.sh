#!/bin/sh
# ./x demo windows: builds Pravex.exe and runs it under Wine on the bundled
# sample release (updater/demo/release, on drive D:) and installation
# (updater/demo/installation, as C:\Norvale\Frente de caixa\ of a Wine prefix
# of the demo's own), then prints the saved C:\atu.txt and what changed in the
# installation. With a display the window shows there; without one it runs
# under Xvfb, a screenshot is saved and the summary box is answered.
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
top=$NV_TOP
cd "$top"

echo "==> the static Qt for Windows (built once; about 20 minutes the first time)"
scripts/qt-mingw.sh
qt=$(scripts/qt-mingw.sh --prefix)

build=build/demo-windows
echo "==> building Pravex.exe in $build"
cmake --preset mingw -B "$build" -DNV_QT_MINGW_PREFIX="$qt" -DNV_BUILD_ACCTFUNCS=OFF \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target Pravex -j2 >/dev/null
pravex=$top/$build/updater/src/Pravex.exe

wine_programs
wine_environment "$top/$build/wine"

work=$(mktemp -d /tmp/pravex-demo-windows-XXXXXX)
xvfb=""
install="$WINEPREFIX/drive_c/Norvale/Frente de caixa"
at_exit '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$work" "$WINEPREFIX/dosdevices/d:"'
at_exit '"$server" -k 2>/dev/null'

headless=yes
if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then headless=no; fi
shots=$top/build/demo-windows-screenshots
if [ $headless = yes ]; then
  rm -rf "$shots"; mkdir -p "$shots"
  start_xvfb "$work" 640x480
  echo "==> no display: running under Xvfb on $DISPLAY, screenshots in $shots"
fi

make_wine_prefix "$wine" "$server"

mkdir -p "$work/d"
ln -sfn "$work/d" "$WINEPREFIX/dosdevices/d:"
cp -R updater/demo/release "$work/d/Release"
cp "$pravex" "$work/d/Release/Pravex.exe"
rm -rf "$WINEPREFIX/drive_c/Norvale" "$WINEPREFIX/drive_c/atu.txt"
mkdir -p "$WINEPREFIX/drive_c/Norvale"
cp -R updater/demo/installation "$install"

snapshot "$install" >"$work/before"

printf '%s\n' '==> running D:\Release\Pravex.exe under Wine'
status=0
"$wine" 'D:\Release\Pravex.exe' &
pid=$!
while kill -0 $pid 2>/dev/null; do
  sleep 0.5
  [ $headless = yes ] || continue
  # The window once it shows (a new prefix's first start can take seconds).
  if [ ! -e "$shots/window.png" ] &&
    xdotool search --onlyvisible --name 'Atualização dos Sistemas Norvale Tecnologia' >/dev/null 2>&1; then
    sleep 0.5; import -window root "$shots/window.png" 2>/dev/null || true
  fi
  if [ -e "$WINEPREFIX/drive_c/atu.txt" ]; then
    [ -e "$shots/summary.png" ] || { sleep 0.5; import -window root "$shots/summary.png" 2>/dev/null || true; }
    box=$(xdotool search --onlyvisible --name 'Sistemas Norvale Tecnologia$' 2>/dev/null | tail -n 1)
    [ -n "$box" ] && { xdotool windowfocus "$box" 2>/dev/null || true; xdotool key Return 2>/dev/null || true; }
  fi
done
wait $pid || status=$?
echo "==> Pravex.exe ended with exit status $status"

log=$WINEPREFIX/drive_c/atu.txt
if [ -f "$log" ]; then
  printf '%s\n' '==> the saved log (C:\atu.txt), read back by unrtf:'
  rtf_log_lines "$log" | sed 's/^/    /'
else
  echo "==> no log file was saved"
fi

snapshot "$install" >"$work/after"
printf '%s\n' '==> what changed in the installation (C:\Norvale\Frente de caixa\):'
changes "$work/before" "$work/after" | sed 's/^/    /'
[ $headless = yes ] && echo "==> screenshots: $shots"
exit $status
