#!/bin/sh
# The Debian 13 root in which Lumidra's Firebird 4.0 tests and benchmark run
# on a machine whose own Firebird is older (scripts/debian-root.sh, cached):
# Firebird 4.0's server and tools, libib-util (the ib_util that the legacy
# form needs from 4.0 on and that the server does not pull in) and iproute2
# (the loopback interface of the root's own network namespace, so that the
# server's port clashes with nothing of this machine's).
#
#   firebird4-root.sh make                     make the root unless cached
#   firebird4-root.sh path                     print where the root is
#   firebird4-root.sh run [--bind DIR]... [--scratch] COMMAND [ARG...]
#                                              COMMAND inside it, read-only
#                                              (--scratch: writable, changes
#                                              thrown away), in a network
#                                              namespace of its own
set -eu
roots=$(cd "$(dirname "$0")/../../scripts" && pwd)/debian-root.sh
packages="firebird4.0-server firebird4.0-utils libib-util iproute2"
case "${1:-}" in
  make) exec "$roots" --packages "$packages" make ;;
  path) exec "$roots" --packages "$packages" path ;;
  run)
    shift
    binds="" # and --scratch
    while :; do
      case "${1:-}" in
        --bind) binds="$binds --bind $2"; shift 2 ;;
        --scratch) binds="$binds --scratch"; shift ;;
        *) break ;;
      esac
    done
    # shellcheck disable=SC2086
    exec "$roots" --packages "$packages" --net $binds run "$@" ;;
  *) echo "usage: firebird4-root.sh make | path | run [--bind DIR]... COMMAND [ARG...]" >&2; exit 2 ;;
esac
