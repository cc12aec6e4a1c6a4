#!/bin/sh
# Benchmarks of the account-code functions, given the build folder ($1):
#  1. Google Benchmark: ns per call beside the strlen + copy baseline;
#  2. Firebird 3, one embedded session over a table of ROWS codes: the three
#     functions beside UPPER and beside a PSQL function doing PlnCtaMain's
#     cut, with the share of each external call that the library itself takes.
set -eu
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
rows=${LUMIDRA_BENCH_ROWS:-100000}
runs=3

echo "== Lumidra: ns per call against touching the same bytes"
"$build/bench/acctfuncs/lumidra_bench" --benchmark_color=false | tee "$build/lumidra-bench.txt"
library_ns() { awk -v f="$1" '$1 == "library-ns" && $2 == f { print $3 }' "$build/lumidra-bench.txt"; }

echo
echo "== Lumidra inside Firebird 3: one embedded session, $rows rows, median of $runs runs"
. "$top/acctfuncs/firebird/sandbox.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
fb_sandbox_create "$work/fb" "$build/acctfuncs/libLumidra.so"
db=$work/bench.fdb
fb_sandbox_database "$db" "$top/acctfuncs/sql/declare.sql"

fb_isql "$db" <<SQL
CREATE TABLE CODES (RAW VARCHAR(30) CHARACTER SET NONE, FORMATTED VARCHAR(30) CHARACTER SET NONE);
SET TERM ^;
-- The cut of PlnCtaMain on clean codes: everything before the last dot.
CREATE FUNCTION PSQL_MAIN (CODE VARCHAR(110) CHARACTER SET NONE)
RETURNS VARCHAR(110) CHARACTER SET NONE AS
DECLARE I INTEGER;
BEGIN
  I = CHAR_LENGTH(CODE);
  WHILE (I > 1 AND SUBSTRING(CODE FROM I FOR 1) <> '.') DO I = I - 1;
  IF (I <= 1) THEN RETURN NULL;
  RETURN SUBSTRING(CODE FROM 1 FOR I - 1);
END^
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < $rows) DO
  BEGIN
    INSERT INTO CODES VALUES (
      (MOD(:I, 9) + 1) || '.' || MOD(:I, 99) || '.' || MOD(:I, 999) || '.' || MOD(:I, 9999),
      (MOD(:I, 9) + 1) || '.' || LPAD(MOD(:I, 99), 2, '0') || '.' || LPAD(MOD(:I, 999), 3, '0')
        || '.' || LPAD(MOD(:I, 9999), 4, '0'));
    I = I + 1;
  END
END^
SET TERM ;^
COMMIT;
SQL

# name|expression over one row of CODES
cat >"$work/expressions" <<'EOF2'
scan|FORMATTED
UPPER|UPPER(FORMATTED)
PSQL cut|PSQL_MAIN(FORMATTED)
PlnCtaFormat|PlnCtaFormat(RAW, '9.99.999.9999')
PlnCtaMain|PlnCtaMain(FORMATTED)
PlnCtaRoot|PlnCtaRoot(FORMATTED)
EOF2

{
  echo "SET STATS ON;"
  for run in $(seq "$runs"); do
    while IFS='|' read -r name expression; do
      echo "SELECT '$name' AS MEASURE, SUM(CHAR_LENGTH($expression)) FROM CODES;"
    done <"$work/expressions"
  done
} >"$work/measure.sql"
fb_isql "$db" -i "$work/measure.sql" >"$work/measure.out"

# Pairs each result row's measure with the elapsed time that follows it.
awk -v exprs="$work/expressions" '
  BEGIN { FS = "|"; while ((getline line < exprs) > 0) { split(line, f, "|"); names[f[1]] = 1 } FS = " " }
  { for (n in names) if (index($0, n " ") == 1 || $0 == n) current = n }
  /^Elapsed time/ { sub(/^Elapsed time *= */, ""); print current "|" $1 }
' "$work/measure.out" >"$work/times"

median() { grep "^$1|" "$work/times" | cut -d'|' -f2 | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
scan=$(median scan)
upper=$(median UPPER)
psql=$(median "PSQL cut")

printf '%-14s %9s %12s %9s %9s %13s\n' "expression" "seconds" "us per row" "x UPPER" "x PSQL" "library share"
while IFS='|' read -r name expression; do
  seconds=$(median "$name")
  share=""
  case "$name" in PlnCta*) share=$(library_ns "$name") ;; esac
  awk -v name="$name" -v s="$seconds" -v scan="$scan" -v upper="$upper" -v psql="$psql" \
      -v rows="$rows" -v lib="$share" 'BEGIN {
    per_call = (s - scan) / rows * 1e9;  # ns beyond reading the row
    share = lib == "" ? "" : sprintf("%.2f%%", lib / per_call * 100);
    printf "%-14s %9.3f %12.2f %8.2fx %8.2fx %13s\n", name, s, s / rows * 1e6, s / upper, s / psql, share
  }'
done <"$work/expressions"
echo "(library share: ns per call in the library alone, from the first benchmark, over the"
echo " engine's ns per call beyond the plain scan)"
