#!/bin/sh
# The Debian package for a Firebird server, installed as a DBA would install
# it: out of the packages that cpack makes of this build (one per Firebird
# version), the one for the server at hand, put in with
# `apt-get install ./<file>.deb` over a package of the name before the split
# per version, `lumidra`, which it must remove and whose files it takes over,
# both modules declared from the installed
# scripts and called in a database served by that Firebird (a private root,
# scripts/lib/firebird.sh, whose UDR engine loads from the server's
# plugins/udr and whose firebird.conf allows legacy functions from the
# server's UDF folder), the installed check.sql run in both forms, then
# `apt-get purge`, which must leave none of its files or folders behind.
#
# It installs a package into the system, so it runs only as root (skipped
# with the reason otherwise), on this machine never beside another run of
# itself (a lock), nor over a Lumidra package that is installed here.
#
# usage: package_test.sh BUILD_DIR PROJECT_SOURCE_DIR
#            this machine's server
#        package_test.sh BUILD_DIR PROJECT_SOURCE_DIR ROOT_SCRIPT
#            the server of a Debian root (acctfuncs/firebird/firebird4-root.sh),
#            run there with the root's changes thrown away (--scratch)
#        package_test.sh --debs DIR PROJECT_SOURCE_DIR
#            (its own call inside the root) the packages made already
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"

[ "$(id -u)" -eq 0 ] || skip "not root: apt-get cannot install the package"

# --- Outside: make the packages, then install one here or in the root.
if [ "$1" != --debs ]; then
  build=$1 top=$2 root=${3:-}
  # shellcheck source=acctfuncs/tests/package/debs.sh
  . "$top/acctfuncs/tests/package/debs.sh"
  # In the build folder, which the root sees too.
  debs=$(mktemp -d "$build/lumidra-debs.XXXXXX")
  at_exit "rm -rf '$debs' '$debs.log'"
  lumidra_debs "$build" "$debs"
  if [ -n "$root" ]; then
    "$root" run --bind "$top" --bind "$build" --scratch "$0" --debs "$debs" "$top"
  else
    lock=/run/lock/lumidra-package-test.lock
    exec 9>"$lock"
    flock -w 300 9 || { echo "package test: another run holds $lock"; exit 1; }
    "$0" --debs "$debs" "$top"
  fi
  exit
fi

# --- The install, on the machine it runs on.
debs=$2 top=$3
home=$(fb_sandbox_find_home)
version=${home##*/}
package=lumidra-firebird$version
deb=$(ls "$debs/${package}"_*.deb 2>/dev/null) || { echo "no $package package among: $(ls "$debs")"; exit 1; }
for name in lumidra lumidra-firebird3.0 lumidra-firebird4.0; do
  if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'ok installed'; then
    echo "package test: $name is installed here; remove it first (apt-get purge $name)"
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-package.XXXXXX")
at_exit "rm -rf '$work'"
failures=0

# Which of the package's paths exist before it is installed (shared folders).
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\.||; s|/$||' | grep -v '^$' >"$work/paths"
while read -r path; do
  [ -e "$path" ] && echo "$path"
done <"$work/paths" >"$work/existing" || true

export DEBIAN_FRONTEND=noninteractive
at_exit "dpkg-query -W -f='\${Status}' $package 2>/dev/null | grep -q installed && apt_get purge -y -q $package >/dev/null 2>&1"
at_exit "dpkg-query -W -f='\${Status}' lumidra 2>/dev/null | grep -q installed && apt_get purge -y -q lumidra >/dev/null 2>&1"

# The package of before: named lumidra, holding the legacy module where the
# new one puts it.
old=$work/old
mkdir -p "$old/DEBIAN" "$old$home/UDF"
printf 'old module\n' >"$old$home/UDF/libLumidra.so"
printf 'Package: lumidra\nVersion: 1.0.0\nArchitecture: all\nMaintainer: Norvale <lumidra@norvale.invalid>\nDescription: the package before the split per Firebird version\n' \
  >"$old/DEBIAN/control"
dpkg-deb --root-owner-group --build "$old" "$work/lumidra_1.0.0_all.deb" >/dev/null
apt_get install -y -q "$work/lumidra_1.0.0_all.deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }

apt_get install -y -q "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
echo "ok: apt-get install $(basename "$deb")"
if dpkg-query -W -f='${Status}' lumidra 2>/dev/null | grep -q 'ok installed'; then
  fail "lumidra, the package of before, is still installed"
fi

udf_dir=$home/UDF
udr_dir=$home/plugins/udr
sql=/usr/share/$package/sql
dpkg -L "$package" >"$work/listed"
for file in "$udf_dir/libLumidra.so" "$udr_dir/libLumidraUdr.so" "$sql/declare.sql" \
            "$sql/declare-udr.sql" "$sql/drop.sql" "$sql/drop-udr.sql" "$sql/check.sql"; do
  if grep -qx "$file" "$work/listed" && [ -f "$file" ]; then echo "ok: $file"; else fail "$file not installed"; fi
done

fb_sandbox_root "$work/fb" "$udf_dir" "$udr_dir"

# check_form NAME DECLARE_SCRIPT: a database with the functions declared by the
# installed script passes the installed check.sql.
check_form() {
  db=$work/$1.fdb
  printf "CREATE DATABASE '%s';\nCOMMIT;\n" "$db" | fb_isql >/dev/null
  output=$(cat "$2" "$sql/check.sql" | fb_isql "$db" 2>&1) || true
  if printf '%s\n' "$output" | grep -q '^LUMIDRA CHECK: [0-9]* CASES, 0 DIFFER'; then
    echo "ok: $1 form declared from $2 and checked:$(printf '%s\n' "$output" | grep '^LUMIDRA CHECK')"
  else
    fail "$1 form; isql said:"; printf '%s\n' "$output"
  fi
}
check_form udr "$sql/declare-udr.sql"
check_form legacy "$sql/declare.sql"

apt_get purge -y -q "$package" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed'; then
  fail "$package still known to dpkg after apt-get purge"
fi
while read -r path; do
  grep -qx "$path" "$work/existing" && continue
  [ -e "$path" ] && fail "$path left behind"
done <"$work/paths"
[ "$failures" -eq 0 ] && echo "ok: apt-get purge left none of the package's files or folders"

verdict "$package installed, checked and purged"
