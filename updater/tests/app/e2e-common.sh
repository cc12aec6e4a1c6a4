# shellcheck shell=sh
# Kept for test scripts written before the shell library: the skip rule and
# the Xvfb and Wine prefix helpers now live in scripts/lib/ (testing.sh,
# x11.sh, wine.sh), which new scripts source directly (scripts/lib/norvale.sh
# says how).
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
