# shellcheck shell=sh
# apt_get ARGS...: apt-get ARGS, which waits while another program holds
# dpkg's or apt's lock (on a freshly installed Debian the system's own
# updates often hold it for the first minutes) instead of stopping at once.
# It says once what it waits for: the lock and who holds it, as apt names
# them. The wait is apt's own lock time-out (DPkg::Lock::Timeout), at most
# NV_APT_LOCK_WAIT seconds (default 1800).
apt_get() {
  nv_apt_err=$(mktemp "${TMPDIR:-/tmp}/apt-get.XXXXXX")
  # A first try that does not wait: apt takes its lock before it does
  # anything, so a try refused for the lock has changed nothing.
  if apt-get -o DPkg::Lock::Timeout=0 "$@" 2>"$nv_apt_err"; then
    cat "$nv_apt_err" >&2; rm -f "$nv_apt_err"; return 0
  fi
  nv_apt_lock=$(sed -n 's/^E: Could not get lock //p' "$nv_apt_err" | head -n 1)
  if [ -z "$nv_apt_lock" ]; then
    cat "$nv_apt_err" >&2; rm -f "$nv_apt_err"; return 1
  fi
  rm -f "$nv_apt_err"
  echo "apt-get: waiting up to ${NV_APT_LOCK_WAIT:-1800} s for the lock $nv_apt_lock" >&2
  apt-get -o DPkg::Lock::Timeout="${NV_APT_LOCK_WAIT:-1800}" "$@"
}
