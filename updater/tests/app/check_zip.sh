#!/bin/sh
# The updater's zip as whoever assembles a release gets it, built with cpack
# from this build without a signing key: named for the version and the
# architecture, it holds exactly Pravex.exe as built, GeraSHA256SUMS.exe and
# LEIA-ME.txt (UTF-8, Windows line ends, naming the version): no SHA256SUMS,
# which unpacked into a release folder would become the release's manifest.
#   check_zip.sh BUILD_DIR VERSION PRAVEX_EXE ARCH     (ARCH: win64)
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
build=$1 version=$2 exe=$3 arch=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/pravex-zip.XXXXXX")
at_exit 'rm -rf "$work"'
unset NV_SIGN_PKCS12 NV_SIGN_PASSWORD_FILE NV_SIGN_TIMESTAMP_URL

(cd "$work" && cpack --config "$build/CPackConfig-Pravex.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; exit 1; }
top=pravex-$version-$arch
[ -f "$work/cpack/$top.zip" ] || { echo "no $top.zip:"; ls "$work/cpack"; exit 1; }
mkdir "$work/x"
(cd "$work/x" && cmake -E tar xf "$work/cpack/$top.zip")
dir=$work/x/$top

listed=$(cd "$dir" && find . -type f | sed 's|^\./||' | sort)
[ "$listed" = "$(printf '%s\n' GeraSHA256SUMS.exe LEIA-ME.txt Pravex.exe)" ] ||
  fail "$top.zip holds: $(echo "$listed" | tr '\n' ' ')"

cmp -s "$exe" "$dir/Pravex.exe" || fail "Pravex.exe differs from the one built"

readme=$dir/LEIA-ME.txt
if [ -f "$readme" ]; then
  iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null 2>&1 || fail "LEIA-ME.txt is not UTF-8"
  # Every line ends in CR LF: no LF without its CR, and as many CRs as LFs.
  lf=$(tr -cd '\n' <"$readme" | wc -c)
  crlf=$(grep -c "$(printf '\r')\$" "$readme" || true)
  cr=$(tr -cd '\r' <"$readme" | wc -c)
  [ "$lf" -gt 0 ] && [ "$crlf" -eq "$lf" ] && [ "$cr" -eq "$lf" ] ||
    fail "LEIA-ME.txt: $lf lines, $crlf ending in CR LF, $cr CRs"
  head -n 1 "$readme" | grep -qF "Pravex $version " || fail "LEIA-ME.txt does not begin with Pravex $version"
fi

verdict "$top.zip: Pravex.exe $(wc -c 2>/dev/null <"$dir/Pravex.exe") bytes, GeraSHA256SUMS.exe, LEIA-ME.txt"
