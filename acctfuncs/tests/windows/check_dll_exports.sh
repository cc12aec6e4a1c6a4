#!/bin/sh
# Checks the export table of a built DLL (read with MinGW's objdump): it must
# hold exactly the given names, undecorated (by default PlnCtaFormat,
# PlnCtaMain and PlnCtaRoot, as Lumidra.dll does), and the DLL must need none
# of MinGW's runtime DLLs, which a database server's folder does not have.
#   check_dll_exports.sh OBJDUMP DLL [NAME...]
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
objdump=$1
dll=$2
shift 2
[ $# -gt 0 ] || set -- PlnCtaFormat PlnCtaMain PlnCtaRoot

exported=$(pe_exports "$objdump" "$dll")
expected=$(for name in "$@"; do echo "$name"; done | sort)
status=0
if [ "$exported" != "$expected" ]; then
  echo "check_dll_exports: $dll exports:" >&2
  echo "$exported" >&2
  echo "expected exactly:" >&2
  echo "$expected" >&2
  status=1
fi

# MinGW's runtime DLLs: libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll.
imported=$(pe_imports "$objdump" "$dll")
runtime=$(echo "$imported" | grep -i '^lib' || true)
if [ -n "$runtime" ]; then
  echo "check_dll_exports: $dll needs MinGW runtime DLLs: $(one_line "$runtime")" >&2
  status=1
fi

[ $status -eq 0 ] && echo "exports of $dll: $(one_line "$exported")- imports: $(one_line "$imported")"
exit $status
