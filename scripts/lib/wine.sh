# shellcheck shell=sh
# Wine for the scripts that run Pravex.exe: its programs, its environment and
# a prefix with the window's fonts. The test scripts get the programs from
# CMake (cmake/WineTests.cmake), which finds them the same way.

# find_program NAME DIR: NAME on the PATH, else DIR/NAME, as CMake's
# find_program(... PATHS DIR) looks for it; fails, saying so, when neither is.
find_program() {
  command -v "$1" 2>/dev/null && return 0
  [ -x "$2/$1" ] && { echo "$2/$1"; return 0; }
  echo "no $1 on the PATH or in $2" >&2
  return 1
}

# wine_programs: `wine` and `server`, Wine's 64-bit loader and its server.
# Debian's wine64 keeps them in /usr/lib/wine, off the PATH.
# shellcheck disable=SC2034 # for the caller
wine_programs() {
  wine=$(find_program wine64 /usr/lib/wine)
  server=$(find_program wineserver /usr/lib/wine)
}

# wine_environment PREFIX: exports the environment Pravex.exe and the Windows
# tests run in, with the Wine prefix PREFIX.
wine_environment() {
  WINEPREFIX=$1
  WINEDEBUG=-all
  # No Mono or Gecko installers, and no menu entries in the user's desktop.
  WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
  # Wine takes the Windows locale from the Unix one: C.UTF-8 gives English
  # (United States), whose ANSI code page is Windows-1252 as on the users'
  # Portuguese systems, and UTF-8 for the names of files on disk, so that any
  # Windows name can be stored.
  LC_ALL=C.UTF-8
  export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES LC_ALL
}

# make_wine_prefix WINE WINESERVER: the one way every Wine prefix of the
# project is made (the test scripts', the demos', the benchmark's, and the
# build's own, which wine-run --start makes for the gtest suites). Creates the
# Wine prefix WINEPREFIX once, with the window's fonts: a new
# prefix does not list Wine's own Tahoma, and Wine has no Courier New, for
# which Liberation Mono, made to its metrics, stands in as on Linux; Qt would
# fall back to a serif face for both. A program that crashes gets no crash
# dialog, which nobody would answer on a test's display: Wine's debugger
# writes the backtrace to the program's error output and the program ends.
# A new prefix is written out completely only when its server ends: every
# program and server started here has ended when it returns.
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
  "$1" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    >/dev/null 2>&1 || true
  "$2" -w
}

# A Windows program's exit code as Windows gives it. Under Wine the Unix
# status of the program's process is not always that code: Wine closes the
# process's connection to its server before the Unix side's exit handlers run
# (those of the graphics libraries a window loads among them), and the server
# kills with SIGKILL a process still there a second later, so that on a loaded
# machine a program that returned 0 ends with Unix status 137.
#
# exit_code_watch PROBE NAME FILE [RUNNER]: starts PROBE
# (pravex_exit_code_probe.exe) in the background, through RUNNER when given,
# on the one running process named NAME, which it waits for; what it reads
# goes to FILE. exit_code_of FILE then waits for the probe and sets `status`
# to the code, or to "none" when it read none (what the probe said goes to
# standard error). Neither runs in a subshell: the probe is this shell's job.
exit_code_watch() {
  # shellcheck disable=SC2086 # the runner's words
  ${4:-} "$wine" "$1" "$2" 600 >"$3" 2>&1 &
  nv_exit_watch=$!
}
# shellcheck disable=SC2034 # status is for the caller
exit_code_of() {
  wait "$nv_exit_watch" 2>/dev/null || true
  status=$(sed -n 's/^exit code \([0-9][0-9]*\)$/\1/p' "$1")
  [ -n "$status" ] || { cat "$1" >&2; status=none; }
}
