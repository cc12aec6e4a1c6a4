#!/bin/sh
# Fetches Debian's qt6-base source package of one version and unpacks it, with
# Debian's own patches applied, into a folder.
#
#   scripts/qt-mingw/fetch-source.sh VERSION DIR   (VERSION as dpkg gives it, e.g. 6.4.2+dfsg-10)
#
# apt works through a private configuration that only adds deb-src entries for
# the Debian archives this machine already uses (the machine's own configuration
# is only read), and checks the downloaded files against the signed Sources
# index. DIR must not exist; its sibling DIR.apt holds apt's files and logs.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || { echo "usage: scripts/qt-mingw/fetch-source.sh VERSION DIR" >&2; exit 2; }
version=$1 dir=$2
[ ! -e "$dir" ] || { echo "qt-mingw: $dir exists already" >&2; exit 1; }
apt=$dir.apt
mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/download"

"$here/../apt-sources.sh" /etc/apt "$apt/sources/debian.sources"
apt_private() {
  apt-get -q \
    -o Dir::Etc::SourceList=/dev/null \
    -o Dir::Etc::SourceParts="$apt/sources" \
    -o Dir::State::Lists="$apt/lists" \
    -o Dir::Cache="$apt/cache" \
    -o APT::Sandbox::User=root \
    "$@"
}
fail_with_log() { cat "$1" >&2; exit 1; }

apt_private update >"$apt/apt.log" 2>&1 || fail_with_log "$apt/apt.log"
(cd "$apt/download" && apt_private source --download-only "qt6-base=$version") \
  >>"$apt/apt.log" 2>&1 || fail_with_log "$apt/apt.log"

dpkg-source -x "$apt/download"/qt6-base_*.dsc "$dir" >"$apt/unpack.log" 2>&1 \
  || fail_with_log "$apt/unpack.log"
# The unpacked tree is all that is needed from here on.
rm -rf "$apt/download"
