# shellcheck shell=sh
# What a long script (a Qt build, a Debian root, a whole test run) does now,
# with the time it has taken so far.

# phase_clock NAME: starts the clock of `phase` for this script, whose lines
# it names NAME.
phase_clock() {
  nv_phase_name=$1
  nv_phase_started=$(date +%s)
}

# phase TEXT...: "NAME: [SECONDSs] TEXT" on the standard error (the standard
# output of some of these scripts is their answer, a path), SECONDS counted
# from phase_clock.
phase() {
  echo "$nv_phase_name: [$(phase_seconds)s] $*" >&2
}

# phase_seconds: the whole seconds since phase_clock.
phase_seconds() {
  echo $(($(date +%s) - nv_phase_started))
}
