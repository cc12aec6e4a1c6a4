# Shared by the end-to-end scripts, which source it.

# Ends the script as skipped (CTest's SKIP_RETURN_CODE 77) with what the
# machine is missing; under CI=true, where the machine has everything these
# runs need, the same is a failure.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $* (CI=true: this machine is expected to run the end-to-end test)"
    exit 1
  fi
  echo "SKIPPED: $*"
  exit 77
}

# Starts an Xvfb of the script's own in FOLDER and exports DISPLAY; its pid is
# in `xvfb`, for the script's clean-up. -displayfd writes the number it chose.
start_xvfb() {
  exec 3>"$1/display"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >"$1/xvfb.log" 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 50); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || { cat "$1/xvfb.log"; echo "Xvfb did not start"; exit 1; }
  DISPLAY=:$(cat "$1/display")
  export DISPLAY
}
