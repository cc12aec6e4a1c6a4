# shellcheck shell=sh
# The Firebird sandbox is a part of the shell library, scripts/lib/firebird.sh,
# which norvale.sh sources. This file brings it to a script that still sources
# it by this path, finding the tree from that script's folder upward as
# norvale.sh's two lines do.
nv_sandbox_top=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/firebird.sh
. "$nv_sandbox_top/scripts/lib/firebird.sh"
