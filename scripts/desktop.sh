# shellcheck shell=sh
# Kept for scripts written before the shell library: what it defined (the
# Xvfb and the Wine prefix) now lives in scripts/lib/, which new scripts
# source directly (scripts/lib/norvale.sh says how).
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
