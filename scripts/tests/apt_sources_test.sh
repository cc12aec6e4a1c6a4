#!/bin/sh
# scripts/apt-sources.sh on small apt configurations: each must come out as
# the expected deb-src entries, which apt itself then reads without an error
# or a warning (apt only reads them here; nothing is downloaded).
#   apt_sources_test.sh SCRIPTS_DIR
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
script=$1/apt-sources.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/apt-sources.XXXXXX")
at_exit 'rm -rf "$work"'
key=/usr/share/keyrings/debian-archive-keyring.gpg

# gives NAME EXPECTED: the script run on $work/NAME/etc must write EXPECTED.
gives() {
  out=$work/$1/sources
  mkdir -p "$out" "$work/$1/lists/partial" "$work/$1/cache"
  "$script" "$work/$1/etc" "$out/debian.sources"
  if [ "$(cat "$out/debian.sources")" != "$2" ]; then
    fail "$1 gave:"; cat "$out/debian.sources"; echo "expected:"; echo "$2"
    return
  fi
  apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$out" \
    -o Dir::State::Lists="$work/$1/lists" -o Dir::Cache="$work/$1/cache" \
    indextargets >/dev/null 2>"$work/$1/apt.log" || true
  if [ -s "$work/$1/apt.log" ]; then
    fail "apt on $1's entries said:"; cat "$work/$1/apt.log"; return
  fi
  echo "ok: $1"
}

# The same source in both forms, with a key in one only (a minimal Debian
# made with debootstrap, whose image adds debian.sources).
mkdir -p "$work/twice/etc/sources.list.d"
echo "deb http://deb.example/debian bookworm main" >"$work/twice/etc/sources.list"
cat >"$work/twice/etc/sources.list.d/debian.sources" <<SOURCES
Types: deb
# a comment inside the stanza
URIs: http://deb.example/debian/
Suites: bookworm bookworm-updates
Components: main
Signed-By: $key
SOURCES
gives twice "Types: deb-src
URIs: http://deb.example/debian
Suites: bookworm
Components: main
Signed-By: $key

Types: deb-src
URIs: http://deb.example/debian
Suites: bookworm-updates
Components: main
Signed-By: $key"

# One-line options, components merged over entries, deb-src lines, and a
# disabled stanza left out.
mkdir -p "$work/mixed/etc/sources.list.d"
cat >"$work/mixed/etc/sources.list" <<SOURCES
# deb http://commented.example/debian bookworm main
deb [ arch=amd64,i386 signed-by=$key ] http://deb.example/debian bookworm main contrib
deb-src http://deb.example/debian bookworm main non-free # trailing comment
SOURCES
cat >"$work/mixed/etc/sources.list.d/extra.sources" <<SOURCES
Types: deb
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no
SOURCES
gives mixed "Types: deb-src
URIs: http://deb.example/debian
Suites: bookworm
Components: main contrib non-free
Signed-By: $key"

verdict "apt-sources: every configuration as expected"
