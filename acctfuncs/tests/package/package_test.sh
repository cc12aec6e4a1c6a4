#!/bin/sh
# The Debian package on this machine, as a DBA would use it: built with
# cpack, checked with lintian, depending on the server core of the Firebird
# installed here, installed with dpkg -i into that Firebird's folders, both
# modules declared from the installed scripts and called in a database served
# by that Firebird (a private root, acctfuncs/firebird/sandbox.sh, whose UDR
# engine loads from the server's plugins/udr and whose firebird.conf allows
# legacy functions from the server's UDF folder), then purged with dpkg -P,
# leaving none of its files or folders behind.
#
# It installs a package into the real system, so it runs only as root, and
# never beside another run of itself (a lock), nor over a lumidra package that
# is already installed.
#
# usage: package_test.sh BUILD_DIR ACCTFUNCS_SOURCE_DIR
#        package_test.sh --deb PACKAGE_FILE ACCTFUNCS_SOURCE_DIR
#                        (a package built and checked by lintian elsewhere,
#                        e.g. for a Firebird of a Debian root)
set -eu
given_deb=""
[ "$1" = --deb ] && { given_deb=$2; shift; }
build=$1 source_dir=$2
package=lumidra
# shellcheck source=acctfuncs/firebird/sandbox.sh
. "$source_dir/firebird/sandbox.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "package test: not root: dpkg -i cannot install the package"
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

lock=/run/lock/lumidra-package-test.lock
exec 9>"$lock"
flock -w 300 9 || { echo "package test: another run holds $lock"; exit 1; }

if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
  echo "package test: $package is already installed here; remove it first (dpkg -P $package)"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-package.XXXXXX")
installed=no
cleanup() {
  if [ "$installed" = yes ]; then dpkg_waiting -P "$package" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failures=0
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }

if [ -n "$given_deb" ]; then
  deb=$given_deb
else
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; exit 1; }
  deb=$(ls "$work"/cpack/"$package"_*.deb)
  # Debian's own checks of a package: an error fails the test, other tags are shown.
  if lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
    echo "ok: lintian reports no error"
  else
    fail "lintian reports errors"
  fi
  grep -v 'running with root privileges' "$work/lintian.log" || true
fi

# The server's folders and the package it depends on.
home=$(fb_sandbox_find_home)
version=${home##*/}
depends=$(dpkg-deb -f "$deb" Depends)
case ", $depends," in
  *", firebird$version-server-core"[,\ ]*) echo "ok: depends on firebird$version-server-core: $depends" ;;
  *) fail "the package depends on '$depends', not on firebird$version-server-core" ;;
esac
if [ "${version%%.*}" -ge 4 ]; then
  case "$depends" in *libib-util*) echo "ok: depends on libib-util" ;; *) fail "no dependency on libib-util" ;; esac
fi

# Which of the package's paths exist before it is installed (shared folders).
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\.||; s|/$||' | grep -v '^$' >"$work/paths"
while read -r path; do
  [ -e "$path" ] && echo "$path"
done <"$work/paths" >"$work/existing" || true

# dpkg_waiting ARGS...: dpkg, waiting up to a minute while another dpkg or
# apt holds the system's package database.
dpkg_waiting() {
  tries=0
  until dpkg "$@" >"$work/dpkg.log" 2>&1; do
    tries=$((tries + 1))
    if ! grep -q 'lock' "$work/dpkg.log" || [ "$tries" -ge 30 ]; then cat "$work/dpkg.log"; return 1; fi
    sleep 2
  done
}

installed=yes
dpkg_waiting -i "$deb" || exit 1
echo "ok: dpkg -i $(basename "$deb")"

udf_dir=$home/UDF
udr_dir=$home/plugins/udr
dpkg -L "$package" >"$work/listed"
for file in "$udf_dir/libLumidra.so" "$udr_dir/libLumidraUdr.so" /usr/share/lumidra/sql/declare.sql \
            /usr/share/lumidra/sql/declare-udr.sql /usr/share/lumidra/sql/drop.sql \
            /usr/share/lumidra/sql/drop-udr.sql /usr/share/lumidra/sql/check.sql; do
  if grep -qx "$file" "$work/listed" && [ -f "$file" ]; then echo "ok: $file"; else fail "$file not installed"; fi
done

fb_sandbox_root "$work/fb" "$udf_dir" "$udr_dir"

# check NAME DECLARE_SCRIPT: a database with the functions declared by the
# installed script passes the installed check.sql.
check() {
  db=$work/$1.fdb
  printf "CREATE DATABASE '%s';\nCOMMIT;\n" "$db" | fb_isql >/dev/null
  output=$(cat "$2" /usr/share/lumidra/sql/check.sql | fb_isql "$db" 2>&1) || true
  if printf '%s\n' "$output" | grep -q '^LUMIDRA CHECK: [0-9]* CASES, 0 DIFFER'; then
    echo "ok: $1 form declared from $2 and checked:$(printf '%s\n' "$output" | grep '^LUMIDRA CHECK')"
  else
    fail "$1 form; isql said:"; printf '%s\n' "$output"
  fi
}
check udr /usr/share/lumidra/sql/declare-udr.sql
check legacy /usr/share/lumidra/sql/declare.sql

dpkg_waiting -P "$package" || exit 1
installed=no
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed'; then
  fail "$package still known to dpkg after dpkg -P"
fi
while read -r path; do
  grep -qx "$path" "$work/existing" && continue
  [ -e "$path" ] && fail "$path left behind"
done <"$work/paths"
[ "$failures" -eq 0 ] && echo "ok: dpkg -P left none of the package's files or folders"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
