#!/bin/sh
# The checksums beside the artefacts of ./x package: DIR/SHA256SUMS, in
# sha256sum's format, over every .deb and .zip in DIR, so that whoever
# downloads one checks it with
#   sha256sum --ignore-missing -c SHA256SUMS     (Linux)
#   certutil -hashfile <file> SHA256             (Windows: compare with its line)
# An artefact that holds a file named SHA256SUMS is refused (nothing is
# written): a list inside a package cannot vouch for the package it is in, and
# one inside the Pravex zip would become a release's manifest when the zip is
# unpacked into a release folder. The written file is verified at once.
#   scripts/package-sums.sh DIR
set -eu
dir=$1
cd "$dir"
rm -f SHA256SUMS
set --
for artefact in *.deb *.zip; do
  [ -f "$artefact" ] || continue
  set -- "$@" "$artefact"
  case $artefact in
    *.deb) names=$(dpkg-deb -c "$artefact" | awk '{ print $NF }') ;;
    *) names=$(cmake -E tar tf "$artefact") ;;
  esac
  if printf '%s\n' "$names" | grep -q '\(^\|/\)SHA256SUMS$'; then
    echo "package-sums: $artefact holds a file named SHA256SUMS" >&2
    exit 1
  fi
done
[ $# -gt 0 ] || { echo "package-sums: no .deb or .zip in $dir" >&2; exit 1; }
sha256sum -- "$@" >SHA256SUMS.new
mv SHA256SUMS.new SHA256SUMS
sha256sum --strict --quiet -c SHA256SUMS
