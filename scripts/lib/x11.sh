# shellcheck shell=sh
# What running the updater as a user would needs on a machine without a
# desktop: an X server of the caller's own.

# Starts an Xvfb of the caller's own (screen WxH, default 800x600), with its
# files in FOLDER, and exports DISPLAY once the server has answered a client;
# its pid is in `xvfb`, for the caller's clean-up. -displayfd writes the
# display number that Xvfb chose. While other X servers start on the same
# machine a new one may name a display that clients cannot reach: a server
# that has not answered within 5 seconds is kept until the next one has chosen
# its number (so that the number is a fresh one) and then stopped; after three
# tries the script ends, saying so. By default an X server resets itself
# whenever its last client leaves (the check below, or one case's program
# before the next); -noreset keeps it from doing so, so that no client of a
# run meets a server in the middle of a reset.
start_xvfb() {
  xvfb_stale=""
  for xvfb_try in 1 2 3; do
    : >"$1/display"
    exec 3>"$1/display"
    Xvfb -displayfd 3 -screen 0 "${2:-800x600}x24" -nolisten tcp -noreset >>"$1/xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    for _ in $(seq 50); do
      [ -s "$1/display" ] && break
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    [ -z "$xvfb_stale" ] || kill "$xvfb_stale" 2>/dev/null || true
    xvfb_stale=$xvfb
    if [ -s "$1/display" ]; then
      if display_answers ":$(cat "$1/display")"; then
        DISPLAY=:$(cat "$1/display")
        export DISPLAY
        return 0
      fi
      echo "Xvfb: display :$(cat "$1/display") did not answer (try $xvfb_try of 3)"
    else
      echo "Xvfb: no display number (try $xvfb_try of 3)"
    fi
  done
  kill "$xvfb_stale" 2>/dev/null || true
  xvfb=""
  cat "$1/xvfb.log"
  echo "Xvfb did not start: no display answered a client in 3 tries"
  exit 1
}

# Whether the X server of display $1 answers a client within 5 seconds. Without
# xdotool (a demo on a machine that lacks it) the server is taken at its word.
display_answers() {
  command -v xdotool >/dev/null || return 0
  for _ in $(seq 25); do
    DISPLAY=$1 xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

# desktop_session NAME [WxH]: what a run of the window as a user needs, for
# the rest of the script: a folder of its own in `work` (/tmp/NAME-XXXXXX), a
# private XDG_RUNTIME_DIR in it, and an Xvfb of its own (start_xvfb); both are
# removed when the script ends (at_exit).
desktop_session() {
  work=$(mktemp -d "/tmp/$1-XXXXXX")
  xvfb=""
  at_exit '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$work"'
  mkdir -m 700 "$work/run"
  export XDG_RUNTIME_DIR="$work/run"
  start_xvfb "$work" "${2:-}"
}
