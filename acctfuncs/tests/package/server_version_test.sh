#!/bin/sh
# The Firebird version that Lumidra's package is built for, as
# cmake/FirebirdServerVersion.cmake reads it from a dpkg database: a table of
# made-up databases (one server, one removed beside one installed, two
# installed, none) and the real databases given as arguments, each with the
# version it must give. A detection that always gave one answer, took the
# first of two servers or went on without one fails here on any machine.
#
# usage: server_version_test.sh ACCTFUNCS_SOURCE_DIR [ADMINDIR=VERSION]...
#   VERSION "none": the detection must fail
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
detect=$1/cmake/FirebirdServerVersion.cmake
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-server-version.XXXXXX")
at_exit 'rm -rf "$work"'

# database NAME PACKAGE=STATUS...: a dpkg database holding those packages.
database() {
  dir=$work/$1; shift
  mkdir -p "$dir/info" "$dir/updates"
  for entry in "$@"; do
    case ${entry#*=} in
      installed) want=install ;;
      *) want=deinstall ;;
    esac
    printf 'Package: %s\nStatus: %s ok %s\nPriority: optional\nSection: database\n' \
      "${entry%%=*}" "$want" "${entry#*=}"
    printf 'Maintainer: Nobody <nobody@example.org>\nArchitecture: amd64\nVersion: 1.0-1\n'
    printf 'Description: a made-up package\n\n'
  done >"$dir/status"
  echo "$dir"
}

set -- \
  "$(database one-3.0 firebird3.0-server-core=installed libfbclient2=installed)=3.0" \
  "$(database one-4.0 firebird4.0-server-core=installed)=4.0" \
  "$(database removed-3.0 firebird3.0-server-core=config-files firebird4.0-server-core=installed)=4.0" \
  "$(database half-installed firebird4.0-server-core=half-configured firebird3.0-server-core=installed)=3.0" \
  "$(database two firebird3.0-server-core=installed firebird4.0-server-core=installed)=none" \
  "$(database none libfbclient2=installed firebird3.0-common=installed)=none" \
  "$@"

for entry in "$@"; do
  admindir=${entry%=*} expected=${entry##*=}
  if got=$(cmake -DADMINDIR="$admindir" -P "$detect" 2>"$work/error"); then :; else got=none; fi
  if [ "$got" = "$expected" ]; then
    echo "ok: $admindir gives $expected"
  else
    fail "$admindir gives $got, not $expected"; cat "$work/error"
  fi
done
verdict "server version: every database as expected"
