#!/bin/sh
# Installs the Debian packages of packages.txt that are missing; prints nothing when all are there.
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
here=$NV_TOP/scripts
# This machine's release, for the packages that packages.txt names by release.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
wanted=$(grep -v '^#' "$here/packages.txt" | awk -v release="$release" '
  NF == 1 { print $1; next }
  NF > 1 { for (i = 2; i <= NF; i++) if ($i == release) print $1 }')

missing=""
for pkg in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $pkg" ;;
  esac
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -ne 0 ]; then
  echo "deps: these packages are missing and installing them needs root:$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# wine32 (32-bit Windows programs, for the 32-bit DLLs' tests) is a package of
# the i386 architecture, which dpkg knows only once it is added.
case " $missing " in
  *" wine32 "*)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      echo "deps: adding the i386 architecture to dpkg, for wine32"
      dpkg --add-architecture i386
    fi ;;
esac
# Both wait while another program holds dpkg's or apt's lock (apt_get).
apt_get update -q >/dev/null
# shellcheck disable=SC2086 # the package names, one word each
apt_get install -y -q --no-install-recommends $missing >/dev/null
