#!/bin/sh
# ./x demo: builds Pravex and runs it on the bundled sample release
# (updater/demo/release, with its SHA256SUMS) and installation
# (updater/demo/installation), then prints the saved log and what changed in
# the installation. A second run shows the same release half copied (a file
# cut short, another missing): refused, the installation unchanged.
#
# As root it runs in a private mount namespace in which /mnt is a temporary
# folder, so the default installation folder "C:\Norvale\Frente de caixa\"
# (/mnt/c/Norvale/Frente de caixa/) is the sample one. Otherwise the default
# folder is missing and the folder dialog asks for it. With a display the
# window shows there; without one it runs under Xvfb, screenshots are saved
# and the prompts are answered automatically.
#
# ./x demo windows runs Pravex.exe under Wine instead (scripts/demo-windows.sh).
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
top=$NV_TOP
cd "$top"
[ "${1:-}" = windows ] && exec scripts/demo-windows.sh

build=build/demo
echo "==> building Pravex in $build"
cmake --preset default -B "$build" -DNV_BUILD_ACCTFUNCS=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target Pravex -j2 >/dev/null
pravex=$top/$build/updater/src/Pravex

work=$(mktemp -d /tmp/pravex-demo-XXXXXX)
xvfb=""
at_exit '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$work"'
mnt=$work/mnt
release=$mnt/d/Release
install=$mnt/c/Norvale/Frente\ de\ caixa
mkdir -p "$mnt/d" "$mnt/c/Norvale" "$work/run"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
cp -R updater/demo/release "$release"
cp "$pravex" "$release/Pravex"

private=no
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then private=yes; fi

headless=yes
if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then headless=no; fi
shots=$top/build/demo-screenshots
if [ $headless = yes ]; then
  rm -rf "$shots"; mkdir -p "$shots"
  start_xvfb "$work" 640x480
  echo "==> no display: running under Xvfb on $DISPLAY, screenshots in $shots"
fi

if [ $private = yes ]; then
  echo "==> private mount namespace: /mnt is $mnt"
else
  echo "==> not root: the default folder /mnt/c/Norvale/Frente de caixa/ is missing."
  echo "    In the folder dialog pick: $install"
fi

# Runs the updater; headless, it takes screenshots and answers the prompts:
# the folder dialog is walked down to the sample installation, the summary box a
# Return once the log file is written.
cat >"$work/run.sh" <<'RUN'
release=$1 headless=$2 shots=$3 install=$4 logfile=$5 private=$6
if [ "$private" = yes ]; then
  mount --make-rprivate /
  mount --bind "$7" /mnt
fi
"$release/Pravex" &
pid=$!
n=0 answered=no
while kill -0 $pid 2>/dev/null; do
  sleep 0.5
  [ "$headless" = yes ] || continue
  n=$((n + 1))
  import -window root "$shots/$(printf %03d $n).png" 2>/dev/null || true
  if [ "$private" = no ] && [ $answered = no ] && [ $n -eq 3 ]; then
    # The folder tree starts at "/", selected: open each folder of the path
    # in turn and pick the next one by typing its name.
    xdotool key Return; sleep 1
    old_ifs=$IFS; IFS=/
    for folder in ${install#/}; do
      xdotool key Right; sleep 0.5; xdotool key Down; xdotool type --delay 10 "$folder"; sleep 0.6
    done
    IFS=$old_ifs
    xdotool key Return
    answered=yes
  fi
  if [ -e "$logfile" ] || [ -e "$release/atu.txt" ] || { [ "$private" = no ] && [ -e /atu.txt ]; }; then
    if [ ! -e "$shots/summary.png" ]; then
      sleep 0.5; import -window root "$shots/summary.png" 2>/dev/null || true
    fi
    xdotool key Return 2>/dev/null || true
  fi
done
wait $pid
RUN
# demo_run NAME: one run of the release as it lies now, on a fresh copy of
# the sample installation; prints its exit status, its log and what it
# changed. Sets `status`.
demo_run() {
  rm -rf "$install" "$mnt/c/atu.txt" "$release/atu.txt" "$mnt/d/atu.txt"
  cp -R updater/demo/installation "$install"
  snapshot "$install" >"$work/before"
  run_shots=$shots/$1
  [ $headless = no ] || mkdir -p "$run_shots"
  status=0
  if [ $private = yes ]; then
    unshare -m sh "$work/run.sh" "/mnt/d/Release" $headless "$run_shots" "/mnt/c/Norvale/Frente de caixa" /mnt/c/atu.txt yes "$mnt" || status=$?
  else
    sh "$work/run.sh" "$release" $headless "$run_shots" "$install" /mnt/c/atu.txt no || status=$?
  fi
  echo "==> Pravex ended with exit status $status"

  log=""
  for candidate in "$mnt/c/atu.txt" /mnt/c/atu.txt /atu.txt "$release/atu.txt"; do
    if [ -f "$candidate" ]; then log=$candidate; break; fi
  done
  if [ -n "$log" ]; then
    echo "==> the saved log ($log), read back by unrtf:"
    rtf_log_lines "$log" | sed 's/^/    /'
  else
    echo "==> no log file was saved"
  fi

  snapshot "$install" >"$work/after"
  echo "==> what changed in the installation ($install):"
  changes "$work/before" "$work/after" | sed 's/^/    /'
  [ $headless = no ] || echo "==> screenshots: $run_shots"
}

echo "==> the release and its SHA256SUMS:"
sed 's/^/    /' "$release/SHA256SUMS"
demo_run installed
installed=$status

echo
echo "==> the same release half copied: Comercial.exe cut short, dlls/card/cardclient.dll not there yet"
head -c 20 updater/demo/release/Comercial.exe >"$release/Comercial.exe"
rm "$release/dlls/card/cardclient.dll"
demo_run refused
echo "==> refused with exit status $status (1 expected), nothing changed above"
status=$installed
exit $status
