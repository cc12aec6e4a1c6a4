# shellcheck shell=sh
# The shell library of the project's scripts and test scripts. Each of them
# sources it with the same two lines, which find the tree from the script's
# own folder upward, wherever the script is called from:
#
#   NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
#   # shellcheck source=scripts/lib/norvale.sh
#   . "$NV_TOP/scripts/lib/norvale.sh"
#
# NV_TOP is then the top of the tree (a script that CMake configures into a
# build folder, cmake/wine-run.sh.in, sets it to the tree it came from).
# Every part below only defines functions: sourcing the library starts
# nothing and changes no setting.
#
#   at-exit.sh     clean-up commands run when the script ends (at_exit)
#   phase.sh       what a long script does now, with its time so far (phase)
#   presets.sh     the CMake presets, read from CMakePresets.json, and the
#                  check of a name
#   apt.sh         apt-get and dpkg that wait for dpkg's lock instead of failing
#   testing.sh     the test scripts' skip rule and requirements (skip), their
#                  checks and verdict (fail, check, verdict)
#   figures.sh     the benchmarks' median
#   x11.sh         an Xvfb of the caller's own
#   wine.sh        Wine's programs, its environment, its prefix (make_wine_prefix)
#   rtf-log.sh     the saved log (RTF) read back as text
#   snapshot.sh    a folder's snapshot, and what changed between two
#   pe.sh          a Windows program's or DLL's imported DLLs and exports
#   firebird.sh    a private Firebird root and database (the Firebird tests,
#                  benchmark and ./x sql)
#   release-sums.sh  a release folder's SHA256SUMS, as a maker writes it

# shellcheck source=scripts/lib/at-exit.sh
. "$NV_TOP/scripts/lib/at-exit.sh"
# shellcheck source=scripts/lib/phase.sh
. "$NV_TOP/scripts/lib/phase.sh"
# shellcheck source=scripts/lib/presets.sh
. "$NV_TOP/scripts/lib/presets.sh"
# shellcheck source=scripts/lib/apt.sh
. "$NV_TOP/scripts/lib/apt.sh"
# shellcheck source=scripts/lib/testing.sh
. "$NV_TOP/scripts/lib/testing.sh"
# shellcheck source=scripts/lib/figures.sh
. "$NV_TOP/scripts/lib/figures.sh"
# shellcheck source=scripts/lib/x11.sh
. "$NV_TOP/scripts/lib/x11.sh"
# shellcheck source=scripts/lib/wine.sh
. "$NV_TOP/scripts/lib/wine.sh"
# shellcheck source=scripts/lib/rtf-log.sh
. "$NV_TOP/scripts/lib/rtf-log.sh"
# shellcheck source=scripts/lib/snapshot.sh
. "$NV_TOP/scripts/lib/snapshot.sh"
# shellcheck source=scripts/lib/pe.sh
. "$NV_TOP/scripts/lib/pe.sh"
# shellcheck source=scripts/lib/firebird.sh
. "$NV_TOP/scripts/lib/firebird.sh"
# shellcheck source=scripts/lib/release-sums.sh
. "$NV_TOP/scripts/lib/release-sums.sh"
