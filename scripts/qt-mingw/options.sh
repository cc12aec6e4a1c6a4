#!/bin/sh
# Prints the configure options of configure-options.txt that hold for one Qt
# version, one a line, in the file's order.
#
#   scripts/qt-mingw/options.sh VERSION   (upstream version, e.g. 6.4.2)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 1 ] || { echo "usage: scripts/qt-mingw/options.sh VERSION" >&2; exit 2; }
version=$1

# Each line without its reason; a leading "[PATTERN]" keeps the line only when
# the shell pattern matches the version. The options
# are split into words, never expanded as file names.
set -f
sed -e 's/#.*//' "$here/configure-options.txt" | while read -r first rest; do
  case "$first" in
    "") continue ;;
    \[*\])
      pattern=${first#[}; pattern=${pattern%]}
      # shellcheck disable=SC2254 # the pattern is meant as a pattern
      case "$version" in $pattern) ;; *) continue ;; esac
      first="" ;;
  esac
  # shellcheck disable=SC2086 # one option a word
  printf '%s\n' $first $rest
done
