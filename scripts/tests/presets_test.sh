#!/bin/sh
# The library's lists of the CMake presets (build_presets and test_presets:
# those that ./x build and ./x test know and their help names) against
# CMake's own reading of the same file (cmake --list-presets): the tree's
# CMakePresets.json, and a small one laid out otherwise (the arrays in
# another order, presets on one line or over several, a hidden one, a "name"
# inside a preset's environment, a brace inside a name). Then the README's
# table of ./x test's presets, which must name those presets in their order.
#   presets_test.sh SOURCE_DIR
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
cd "$1"
work=$(mktemp -d "${TMPDIR:-/tmp}/presets-test.XXXXXX")
at_exit 'rm -rf "$work"'

mkdir "$work/fixture"
cat >"$work/fixture/CMakePresets.json" <<'JSON'
{
  "version": 6,
  "testPresets": [ { "name": "t-one", "configurePreset": "base" }, { "name": "t-hidden", "hidden": true,
      "configurePreset": "base" },
    {
      "configurePreset": "base",
      "name": "default",
      "environment": { "name": "not-a-preset" }
    },
    { "name": "t-last", "inherits": "t-hidden" }
  ],
  "configurePresets": [
    { "name": "base", "generator": "Ninja", "binaryDir": "${sourceDir}/b" }
  ],
  "buildPresets": [{"name":"b{1}","configurePreset":"base"},{"name":"b2","configurePreset":"base","hidden":false}]
}
JSON

# listed KIND DIR: the presets of that kind that cmake lists for DIR's
# CMakePresets.json, on one line.
listed() { (cd "$2" && cmake --list-presets="$1") | sed -n 's/^  "\([^"]*\)".*$/\1/p' | paste -sd ' ' -; }
# same WHAT GOT EXPECTED
same() { [ "$2" = "$3" ] || fail "$1: [$2], expected [$3]"; }

for dir in "$PWD" "$work/fixture"; do
  same "build_presets of $dir" "$(NV_TOP=$dir; build_presets)" "$(listed build "$dir")"
  # ./x test's: the test presets but "default", the Debug build by hand.
  same "test_presets of $dir" "$(NV_TOP=$dir; test_presets)" "$(listed test "$dir" | sed 's/^default //; s/ default / /; s/ default$//')"
done
tests=$(test_presets)
check '[ "${tests##* }" = ci ]'

# The rows of the README's table under "| preset | what it is |", each
# naming its preset first, as `name`.
readme=$(awk '/^\| preset \| what it is \|$/ { table = 1; next }
  table && /^\|---/ { next }
  table && /^\| `/ { split($0, f, "`"); printf "%s%s", sep, f[2]; sep = " "; next }
  table { exit }
  END { print "" }' README.md)
same "the presets of the README's table" "$readme" "$tests"

verdict "presets: build $(build_presets); test $tests, as cmake and the README name them"
