# Shared by the end-to-end scripts, which source it: the skip rule, and the
# Xvfb and Wine prefix helpers of scripts/desktop.sh.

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

. "$(dirname "$0")/../../../scripts/desktop.sh"
