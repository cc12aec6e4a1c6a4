#!/bin/sh
# The maker's two ways of writing a release's SHA256SUMS agree: GeraSHA256SUMS
# (run through RUNNER, Wine's wrapper for GeraSHA256SUMS.exe) lists exactly
# what the sha256sum command of updater/README.md lists (scripts/lib/
# release-sums.sh), sha256sum -c accepts what it writes, and the sample
# release's stored SHA256SUMS is the one it writes for that release, an
# existing file replaced.
# Usage: sums_test.sh TOOL SAMPLE_RELEASE [RUNNER]   (exit 77: skipped)
# Functions used only in the code handed to check (eval):
# shellcheck disable=SC2317
set -eu
tool=$1 sample=$2 runner=${3:-}
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
require_commands sha256sum find xargs

work=$(mktemp -d /tmp/pravex-sums-XXXXXX)
at_exit 'rm -rf "$work"'
# Runs the tool in FOLDER, with no argument: the folder is the current one.
write_sums() {
  # shellcheck disable=SC2086 # the runner's words
  (cd "$1" && $runner "$tool" </dev/null >"$work/out" 2>&1) || { cat "$work/out"; return 1; }
}

case="every kind of entry"
release=$work/release
mkdir -p "$release/dlls/sub/deeper" "$release/NFe/schemas"
printf 'report' >"$release/Relatório de vendas.exe"
printf 'alpha' >"$release/alpha.dll"
printf '[PROGRAMA]\r\nNome=G\r\n' >"$release/PROGRAMA.INI"
printf 'x' >"$release/dlls/sub/deeper/x.dll"
printf 'card' >"$release/dlls/.card.dll"
printf 'nota' >"$release/NFe/nota.xml"
printf 'schema' >"$release/NFe/schemas/s.xsd"
if [ -z "$runner" ]; then
  # What only Linux names can be: a hidden file by its dot, a backslash in a
  # name, a link followed as the copies follow it.
  printf 'hidden' >"$release/.hidden"
  printf 'hidden' >"$release/NFe/.hidden.xml"
  printf 'slash' >"$release/back\\slash.dll"
  ln -s alpha.dll "$release/link.dll"
fi
check 'write_sums "$release"'
release_sums "$release" | sort >"$work/command"
sort "$release/SHA256SUMS" >"$work/tool"
check 'cmp -s "$work/command" "$work/tool" || { diff "$work/command" "$work/tool"; false; }'
check '(cd "$release" && sha256sum --quiet -c SHA256SUMS)'
check '! grep -q "PROGRAMA.INI\|SHA256SUMS\|schemas\|hidden" "$release/SHA256SUMS"'

case="sample release"
cp -R "$sample" "$work/sample"
echo "stale" >"$work/sample/SHA256SUMS"
check 'write_sums "$work/sample"'
check 'cmp -s "$sample/SHA256SUMS" "$work/sample/SHA256SUMS" || diff "$sample/SHA256SUMS" "$work/sample/SHA256SUMS"'

verdict "sums: the program and the command list the same files"
