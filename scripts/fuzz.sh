#!/bin/sh
# ./x fuzz [SECONDS]: runs the account-code fuzzer of the fuzz preset for
# SECONDS (default 60), keeping the inputs it finds in build/fuzz-corpus.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
case "$seconds" in ''|*[!0-9]*) echo "fuzz: SECONDS must be a whole number" >&2; exit 2 ;; esac

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target lumidra_fuzz
mkdir -p build/fuzz-corpus
exec build/fuzz/acctfuncs/tests/lumidra_fuzz -max_total_time="$seconds" -timeout=5 -max_len=512 \
  -dict=acctfuncs/tests/fuzz.dict build/fuzz-corpus
