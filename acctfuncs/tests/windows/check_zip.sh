#!/bin/sh
# The Windows zip as a DBA gets it: built with cpack from this build, it must
# be named for its architecture and hold exactly the two DLLs, the SQL scripts
# and the DBA's LEIA-ME.txt (which names the server's bitness the zip is for;
# no developers' README, no SHA256SUMS), the DLLs stripped (no symbol table,
# no debug sections) and of the build's architecture.
#   check_zip.sh BUILD_DIR OBJDUMP ARCH     (ARCH: win32 or win64)
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
build=$1
objdump=$2
arch=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-zip.XXXXXX")
at_exit 'rm -rf "$work"'

(cd "$work" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; exit 1; }
zip=$(ls "$work"/cpack/lumidra-*-"$arch".zip 2>/dev/null) || { echo "no lumidra-*-$arch.zip:"; ls "$work/cpack"; exit 1; }
mkdir "$work/x"
(cd "$work/x" && cmake -E tar xf "$zip")
top=$(basename "$zip" .zip)

listed=$(cd "$work/x/$top" && find . -type f | sed 's|^\./||' | sort)
expected=$(printf '%s\n' LEIA-ME.txt Lumidra.dll LumidraUdr.dll sql/check.sql sql/declare-udr.sql sql/declare.sql \
  sql/drop-udr.sql sql/drop.sql | sort)
[ "$listed" = "$expected" ] || fail "$(basename "$zip") holds: $(echo "$listed" | tr '\n' ' ')"

case $arch in win32) format=pei-i386 bits=32 ;; *) format=pei-x86-64 bits=64 ;; esac
if [ -f "$work/x/$top/LEIA-ME.txt" ]; then
  head -n 1 "$work/x/$top/LEIA-ME.txt" | grep -qF "Firebird de $bits bits" ||
    fail "LEIA-ME.txt does not say, on its first line, that the zip is for a $bits-bit server"
fi
for dll in Lumidra.dll LumidraUdr.dll; do
  file=$work/x/$top/$dll
  [ -f "$file" ] || continue
  "$objdump" -f "$file" | grep -q "file format $format" || fail "$dll is not $format"
  "$objdump" -t "$file" | grep -q '^no symbols' || fail "$dll keeps its symbol table"
  if "$objdump" -h "$file" | grep -q '\.debug'; then fail "$dll keeps debug sections"; fi
  echo "$(basename "$zip"): $dll $(wc -c <"$file") bytes"
done
verdict "$(basename "$zip"): as expected"
