# shellcheck shell=sh
# The shell library of the project's scripts and test scripts. Each of them
# sources it with the same two lines, which find the tree from the script's
# own folder upward, wherever the script is called from:
#
#   NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
#   # shellcheck source=scripts/lib/norvale.sh
#   . "$NV_TOP/scripts/lib/norvale.sh"
#
# NV_TOP is then the top of the tree. Every part below only defines
# functions: sourcing the library starts nothing and changes no setting.
#
#   at-exit.sh     clean-up commands run when the script ends
#   presets.sh     the CMake presets ./x knows, and the check of a name
#   apt.sh         apt-get that waits for dpkg's lock instead of failing
#   testing.sh     the skip rule of the test scripts and their requirements
#   x11.sh         an Xvfb of the caller's own
#   wine.sh        Wine's programs, its environment, a prefix with the fonts
#   rtf-log.sh     the saved log (RTF) read back as text
#   snapshot.sh    a folder's snapshot, and what changed between two
#   pe.sh          a Windows program's or DLL's imported DLLs and exports

# shellcheck source=scripts/lib/at-exit.sh
. "$NV_TOP/scripts/lib/at-exit.sh"
# shellcheck source=scripts/lib/presets.sh
. "$NV_TOP/scripts/lib/presets.sh"
# shellcheck source=scripts/lib/apt.sh
. "$NV_TOP/scripts/lib/apt.sh"
# shellcheck source=scripts/lib/testing.sh
. "$NV_TOP/scripts/lib/testing.sh"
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
