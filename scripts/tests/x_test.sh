#!/bin/sh
# ./x test, ./x build and ./x help as a newcomer calls them, with cmake,
# ctest and dpkg-query replaced on the PATH by stand-ins that record their
# command lines (dpkg-query finds every package installed, so nothing is
# installed): each case must end with its exit status, say what it must, and
# run exactly the CMake and CTest commands of the presets it was given, in
# their order.
# usage: x_test.sh SOURCE_DIR
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
x=$(cd "$1" && pwd)/x
work=$(mktemp -d "${TMPDIR:-/tmp}/x-test.XXXXXX")
at_exit 'rm -rf "$work"'

mkdir "$work/bin"
for command in cmake ctest dpkg-query; do
  cat >"$work/bin/$command" <<EOF2
#!/bin/sh
[ "$command" = dpkg-query ] && { printf 'install ok installed'; exit 0; }
echo "$command \$*" >>"$work/calls"
EOF2
  chmod +x "$work/bin/$command"
done

# Each case: the arguments of ./x, its exit status, a text its output must
# hold (or -), and the CMake and CTest commands it must run, separated by
# ";" (ctest's -j N written -j N).
while IFS='|' read -r arguments want output calls; do
  : >"$work/calls"
  status=0
  # shellcheck disable=SC2086 # the case's arguments, one word each
  PATH="$work/bin:$PATH" "$x" $arguments >"$work/out" 2>&1 || status=$?
  ran=$(sed 's/ -j [0-9][0-9]* / -j N /' "$work/calls" | paste -sd ';' -)
  problem=""
  [ "$status" -eq "$want" ] || problem="exit status $status, not $want"
  [ "$output" = - ] || grep -qF -- "$output" "$work/out" || problem="$problem; no \"$output\" in the output"
  [ "$ran" = "$calls" ] || problem="$problem; ran [$ran], not [$calls]"
  if [ -n "$problem" ]; then
    fail "./x $arguments: ${problem#; }"; sed 's/^/    /' "$work/out"
  else
    echo "ok: ./x $arguments"
  fi
done <<'CASES'
test nosuch|2|x test: unknown preset 'nosuch'; the known ones: asan tsan fuzz mingw mingw32 ci|
test asan nosuch ci|2|unknown preset 'nosuch'|
build nosuch|2|x build: unknown preset 'nosuch'; the known ones: default ci asan tsan fuzz bench mingw mingw32|
test bench|2|the known ones: asan tsan fuzz mingw mingw32 ci|
test tsan ci|0|-|cmake --preset tsan;cmake --build --preset tsan -- -k 0;ctest --preset tsan -j N --no-tests=error;cmake --preset ci;cmake --build --preset ci -- -k 0;ctest --preset ci -j N --no-tests=error
build ci --target Pravex -- -j3|0|-|cmake --preset ci;cmake --build --preset ci --target Pravex -- -j3
build|0|-|cmake --preset default;cmake --build --preset default
help|0|    asan tsan fuzz mingw mingw32 ci|
help|0|    default ci asan tsan fuzz bench mingw mingw32|
CASES

verdict "x: every call as expected"
