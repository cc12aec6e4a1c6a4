#!/bin/sh
# Runs COMMAND when this process is root, else skips the test with the reason
# (exit 77; under CI=true a failure, as every skip of the tests): the Debian 13
# root of the Firebird 4.0 tests is made with debootstrap and entered through
# mount namespaces, which only root may do.
#   root_only.sh COMMAND [ARG...]
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
[ "$(id -u)" -eq 0 ] ||
  skip "not root: the Debian 13 root of Firebird 4.0 is made with debootstrap and entered through mount namespaces"
exec "$@"
