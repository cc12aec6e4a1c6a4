# shellcheck shell=sh
# The test scripts' skip rule, the requirements they check with it, and their
# verdict: each failed check is one line "FAILED [CASE]: WHAT" (CASE: the
# case at hand, the variable `case`, when the script sets one; "FAILED: WHAT"
# without), counted in `failures`; `verdict` ends the script by that count.

# skip [--also-under-ci] REASON...: ends the script as skipped (exit 77,
# CTest's SKIP_RETURN_CODE) with the line "SKIPPED: REASON". Under CI=true,
# where the machine has everything the tests need, the same is a failure,
# unless --also-under-ci: what even that machine may lack (FUSE in a
# container, a kernel that starts no 32-bit programs, another clang-format).
skip() {
  nv_skip_anyway=no
  [ "$1" = --also-under-ci ] && { nv_skip_anyway=yes; shift; }
  if [ "${CI:-}" = true ] && [ "$nv_skip_anyway" = no ]; then
    printf 'FAILED: %s (CI=true: this machine is expected to run the test)\n' "$*"
    exit 1
  fi
  printf 'SKIPPED: %s\n' "$*"
  exit 77
}

# Skips unless every named command is installed.
require_commands() {
  for nv_command in "$@"; do
    command -v "$nv_command" >/dev/null || skip "$nv_command is not installed"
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

# pass_case_over REASON...: the case at hand ($case) cannot run on this
# machine: it is said to be skipped, and the script goes on with the next;
# under CI=true, where the machine has what the case needs, that is a failed
# check.
pass_case_over() {
  if [ "${CI:-}" = true ]; then
    fail "$* (CI=true: this machine is expected to run it)"
  else
    printf 'SKIPPED [%s]: %s\n' "${case:-}" "$*"
  fi
}

# Whether this process may be the root of a user namespace of its own, in
# which root's override of permissions does not hold; when it may not, the
# case at hand is passed over (pass_case_over).
may_be_namespace_root() {
  unshare -U -r true 2>/dev/null && return 0
  pass_case_over "unshare -U refused (a user namespace)"
  return 1
}

# fail WHAT...: one failed check, said (as it is: printf, not echo, which
# would read the backslashes of a Windows path) and counted.
fail() {
  if [ -n "${case:-}" ]; then printf 'FAILED [%s]: %s\n' "$case" "$*"; else printf 'FAILED: %s\n' "$*"; fi
  failures=$((${failures:-0} + 1))
}

# check CONDITION: CONDITION (sh code, run by eval where check is called, so
# that it reads the script's variables as they are then) must hold; it is
# the check's text when it does not.
check() {
  eval "$1" || fail "$1"
}

# verdict SUMMARY...: ends the script: with status 1 and the number of
# failed checks when there were any, else with status 0 and SUMMARY.
verdict() {
  if [ "${failures:-0}" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  printf '%s\n' "$*"
  exit 0
}
