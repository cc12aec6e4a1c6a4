# shellcheck shell=sh
# The test scripts' skip rule and the requirements they check with it.

# Ends the script as skipped (CTest's SKIP_RETURN_CODE 77) with what the
# machine is missing; under CI=true, where the machine has everything the
# tests need, the same is a failure.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $* (CI=true: this machine is expected to run the test)"
    exit 1
  fi
  echo "SKIPPED: $*"
  exit 77
}

# Skips unless every named command is installed.
require_commands() {
  for command in "$@"; do
    command -v "$command" >/dev/null || skip "$command is not installed"
  done
}

# Skips unless this process may make a private mount namespace, in which the
# runs get a /mnt of their own.
require_private_mounts() {
  unshare -m true 2>/dev/null || skip "unshare -m refused (a private mount namespace needs root)"
}

# The shell command that gives a private mount namespace a lock folder of
# its own (/run/lock, where the program claims the machine's one run), for the
# code run in that namespace to eval: the tests that run at the same time then
# never find each other's run under way.
private_lock_folder() {
  echo '[ ! -d /run/lock ] || mount -t tmpfs -o size=64k,mode=1777 pravex-lock /run/lock || exit 125'
}

# Whether this process may be the root of a user namespace of its own, in
# which root's override of permissions does not hold. When it may not, the
# case at hand ($case) is passed over and said to be skipped; under CI=true
# that is a failure of the script (fail=1).
may_be_namespace_root() {
  unshare -U -r true 2>/dev/null && return 0
  if [ "${CI:-}" = true ]; then
    echo "FAILED [${case:-}]: unshare -U refused (CI=true: this machine is expected to run it)"
    # shellcheck disable=SC2034 # the calling script's verdict
    fail=1
  else
    echo "SKIPPED [${case:-}]: unshare -U refused (a user namespace)"
  fi
  return 1
}
