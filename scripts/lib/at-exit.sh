# shellcheck shell=sh
# at_exit COMMAND: runs COMMAND (sh code) when the script ends, before the
# commands given before it (what was set up last is undone first), each
# whatever the others' outcome. A script that uses at_exit sets no EXIT trap
# of its own. INT and TERM end the script through the EXIT trap, so that the
# clean-up runs then too. A subshell inherits the commands: one that calls
# at_exit runs them all when it ends.
nv_at_exit=""
at_exit() {
  nv_at_exit="{ $1
} || true
$nv_at_exit"
  # shellcheck disable=SC2154 # nv_at_exit_status is set by the trap itself
  trap 'nv_at_exit_status=$?; eval "$nv_at_exit"; exit $nv_at_exit_status' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}
