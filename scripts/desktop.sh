# Sourced by the demos and the end-to-end tests: what running the updater as a
# user would needs on a machine without a desktop.

# Starts an Xvfb of the caller's own (screen WxH, default 800x600), with its
# files in FOLDER, and exports DISPLAY; its pid is in `xvfb`, for the caller's
# clean-up. -displayfd writes the display number that Xvfb chose.
start_xvfb() {
  exec 3>"$1/display"
  Xvfb -displayfd 3 -screen 0 "${2:-800x600}x24" -nolisten tcp >"$1/xvfb.log" 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 50); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || { cat "$1/xvfb.log"; echo "Xvfb did not start"; exit 1; }
  DISPLAY=:$(cat "$1/display")
  export DISPLAY
}

# Creates the Wine prefix WINEPREFIX once, with the window's fonts: a new
# prefix does not list Wine's own Tahoma, and Wine has no Courier New, for
# which Liberation Mono, made to its metrics, stands in as on Linux; Qt would
# fall back to a serif face for both. WINE and WINESERVER are the programs.
make_wine_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  echo "==> creating the Wine prefix $WINEPREFIX"
  "$1" wineboot --init >/dev/null 2>&1 || true
  "$2" -w
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/tahoma*.ttf /usr/share/fonts/truetype/liberation/LiberationMono-*.ttf \
    "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  "$1" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /d 'Liberation Mono' /f \
    >/dev/null 2>&1 || true
  "$2" -w
}
