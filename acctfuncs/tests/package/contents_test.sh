#!/bin/sh
# The Debian packages as ./x package makes them, read without installing
# them (no root needed): one per Firebird version, 3.0 and 4.0, whatever
# server this machine has. Each is named for its version in its file name,
# its package name and the first line of its description; depends on that
# version's server core (4.0 also on libib-util); conflicts with and
# replaces the package of before, "lumidra"; holds the modules in that
# version's folders only; passes lintian without an error; and holds no file
# named SHA256SUMS. Then the SHA256SUMS that ./x package writes beside its
# artefacts (scripts/package-sums.sh) verifies with sha256sum -c, and an
# artefact that carries a SHA256SUMS of its own is refused.
#   contents_test.sh BUILD_DIR PROJECT_SOURCE_DIR
set -eu
build=$1 top=$2
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
# shellcheck source=acctfuncs/tests/package/debs.sh
. "$top/acctfuncs/tests/package/debs.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-debs.XXXXXX")
at_exit 'rm -rf "$work"'

version=$(sed -n '1s/^lumidra (\([^)]*\)).*/\1/p' "$top/acctfuncs/debian/changelog")
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
mkdir "$work/debs"
lumidra_debs "$build" "$work/debs"

case="the files"
listed=$(cd "$work/debs" && printf '%s\n' *)
expected=$(printf 'lumidra-firebird%s_%s_%s.deb\n' 3.0 "$version" "$arch" 4.0 "$version" "$arch")
[ "$listed" = "$expected" ] || fail "cpack made: $(echo "$listed" | tr '\n' ' ')"

# Each row: the Firebird version and what the package must depend on.
while read -r fb depends; do
  case="firebird$fb"
  deb=$work/debs/lumidra-firebird${fb}_${version}_${arch}.deb
  [ -f "$deb" ] || continue
  package=lumidra-firebird$fb
  [ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
  dpkg-deb -f "$deb" Description | head -n 1 | grep -qF "Firebird $fb " ||
    fail "the description's first line names no Firebird $fb: $(dpkg-deb -f "$deb" Description | head -n 1)"
  for name in $depends; do
    case ", $(dpkg-deb -f "$deb" Depends)," in
      *", $name"[,\ ]*) ;;
      *) fail "no dependency on $name: $(dpkg-deb -f "$deb" Depends)" ;;
    esac
  done
  for field in Conflicts Replaces; do
    [ "$(dpkg-deb -f "$deb" "$field")" = lumidra ] || fail "$field: $(dpkg-deb -f "$deb" "$field")"
  done
  dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/$package.files"
  home=/usr/lib/$multiarch/firebird/$fb
  share=/usr/share/$package doc=/usr/share/doc/$package
  printf '%s\n' "$home/UDF/libLumidra.so" "$home/plugins/udr/libLumidraUdr.so" \
    "$share/sql/check.sql" "$share/sql/declare-udr.sql" "$share/sql/declare.sql" \
    "$share/sql/drop-udr.sql" "$share/sql/drop.sql" "$doc/README.md" "$doc/changelog.gz" "$doc/copyright" | sort >"$work/expected"
  diff "$work/expected" "$work/$package.files" >"$work/diff" || fail "its files differ: $(cat "$work/diff")"
  if lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then :; else fail "lintian reports errors"; fi
  grep -v 'running with root privileges' "$work/lintian.log" || true
  echo "ok: $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
done <<EOF2
3.0 firebird3.0-server-core
4.0 firebird4.0-server-core libib-util
EOF2

# The checksums beside the artefacts: over these packages and a zip with a
# blank in its name, and refused for a zip that carries a SHA256SUMS.
case="SHA256SUMS"
mkdir "$work/zip" "$work/refused"
echo text >"$work/zip/LEIA-ME.txt"
(cd "$work/zip" && cmake -E tar cf "$work/debs/lumidra windows.zip" --format=zip LEIA-ME.txt)
if "$top/scripts/package-sums.sh" "$work/debs" >"$work/sums.log" 2>&1; then
  listed=$(sed 's/^[0-9a-f]\{64\}  //' "$work/debs/SHA256SUMS" | sort)
  [ "$listed" = "$(cd "$work/debs" && printf '%s\n' *.deb *.zip | sort)" ] || fail "it lists: $(echo "$listed" | tr '\n' '|')"
  (cd "$work/debs" && sha256sum --strict -c SHA256SUMS) >"$work/check.log" 2>&1 ||
    fail "sha256sum -c: $(cat "$work/check.log")"
else
  fail "package-sums.sh failed: $(cat "$work/sums.log")"
fi
cp "$work/debs"/*.deb "$work/refused/"
echo "0000  Pravex.exe" >"$work/zip/SHA256SUMS"
(cd "$work/zip" && cmake -E tar cf "$work/refused/pravex.zip" --format=zip LEIA-ME.txt SHA256SUMS)
if "$top/scripts/package-sums.sh" "$work/refused" >"$work/refused.log" 2>&1; then
  fail "a zip that holds a SHA256SUMS was not refused"
fi
grep -qF 'pravex.zip holds a file named SHA256SUMS' "$work/refused.log" || fail "refused with: $(cat "$work/refused.log")"
[ ! -e "$work/refused/SHA256SUMS" ] || fail "a SHA256SUMS was written beside the refused zip"

verdict "the packages, their contents and their checksums hold"
