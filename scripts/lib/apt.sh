# shellcheck shell=sh
# apt-get and dpkg that wait while another program holds dpkg's or apt's
# lock (on a freshly installed Debian the system's own updates often hold it
# for the first minutes) instead of stopping at once.
#
#   apt_get ARGS...        apt-get ARGS
#   dpkg_waiting ARGS...   dpkg ARGS
#
# Both take their lock before they change anything, so a run refused for the
# lock has changed nothing and is made again, once a second, until the lock
# is free or NV_APT_LOCK_WAIT seconds (default 1800) have gone. They say once
# what they wait for: the lock and who holds it, in apt's or dpkg's words.
# The error output of the last run is shown once it has ended.

apt_get() { nv_lock_waiting apt-get -o DPkg::Lock::Timeout=0 "$@"; }
dpkg_waiting() { nv_lock_waiting dpkg "$@"; }

# nv_lock_waiting PROGRAM ARGS...: the wait of both.
nv_lock_waiting() {
  nv_lock_err=$(mktemp "${TMPDIR:-/tmp}/$1.XXXXXX")
  nv_lock_since=$(date +%s) nv_lock_said=no
  while :; do
    nv_lock_status=0
    "$@" 2>"$nv_lock_err" || nv_lock_status=$?
    # apt: "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by
    # process 123 (apt-get)"; dpkg: "dpkg: error: dpkg frontend lock was
    # locked by another process with pid 123" (or "is locked by another process").
    nv_lock=$(sed -n -e 's/^E: Could not get lock //p' \
      -e 's/^dpkg: error: \(.* locked by another process.*\)$/\1/p' "$nv_lock_err" | head -n 1)
    if [ "$nv_lock_status" -eq 0 ] || [ -z "$nv_lock" ] ||
       [ $(($(date +%s) - nv_lock_since)) -ge "${NV_APT_LOCK_WAIT:-1800}" ]; then
      cat "$nv_lock_err" >&2
      rm -f "$nv_lock_err"
      return "$nv_lock_status"
    fi
    [ "$nv_lock_said" = yes ] ||
      echo "$1: waiting up to ${NV_APT_LOCK_WAIT:-1800} s for dpkg's lock: $nv_lock" >&2
    nv_lock_said=yes
    sleep 1
  done
}
