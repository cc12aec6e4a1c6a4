#!/bin/sh
# Checks the export table of a built DLL (read with MinGW's objdump): it must
# hold exactly the given names, undecorated (by default PlnCtaFormat,
# PlnCtaMain and PlnCtaRoot, as Lumidra.dll does), and the DLL must need none
# of MinGW's runtime DLLs, which a database server's folder does not have.
#   check_dll_exports.sh OBJDUMP DLL [NAME...]
set -eu
objdump=$1
dll=$2
shift 2
[ $# -gt 0 ] || set -- PlnCtaFormat PlnCtaMain PlnCtaRoot
table=$("$objdump" -p "$dll")

oneline() { echo "$1" | tr '\n' ' '; }

# The names follow the line "[Ordinal/Name Pointer] Table" up to a blank line,
# one per line as "[   0] Name". Only such lines are read: newer objdumps
# print a heading line ("[Ordinal] Name" or the like) under the table's title.
exported=$(echo "$table" | awk '
  /\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
  names && NF == 0 { exit }
  names && /^[ \t]*\[ *[0-9]+\]/ { print $NF }' | sort)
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
imported=$(echo "$table" | awk '/DLL Name:/ { print $3 }')
runtime=$(echo "$imported" | grep -i '^lib' || true)
if [ -n "$runtime" ]; then
  echo "check_dll_exports: $dll needs MinGW runtime DLLs: $(oneline "$runtime")" >&2
  status=1
fi

[ $status -eq 0 ] && echo "exports of $dll: $(oneline "$exported")- imports: $(oneline "$imported")"
exit $status
