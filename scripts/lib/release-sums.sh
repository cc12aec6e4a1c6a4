# shellcheck shell=sh
# A release folder's SHA256SUMS as updater/README.md tells a maker on Linux
# to write it.

# release_sums FOLDER: prints the SHA256SUMS of FOLDER: a sha256sum line for
# every file that Pravex copies from it (the plain files directly in it but
# hidden ones, PROGRAMA.INI and SHA256SUMS; every file of the dlls tree; the
# plain files directly in NFe but hidden ones), the same command as the
# README's, links followed as the copies follow them.
release_sums() {
  (cd "$1" && {
    find -L . -maxdepth 1 -type f ! -name '.*' ! -name PROGRAMA.INI ! -name atu.txt ! -name SHA256SUMS -printf '%P\0'
    [ ! -d dlls ] || find -L dlls -type f -print0
    [ ! -d NFe ] || find -L NFe -maxdepth 1 -type f ! -name '.*' -print0
  } | xargs -0 -r sha256sum --)
}
