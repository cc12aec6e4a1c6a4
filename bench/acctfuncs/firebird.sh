#!/bin/sh
# The Firebird part of run.sh, given the build folder ($1), after its first
# benchmark, and the Firebird version ($2, e.g. 4.0): one embedded session
# over a table of ROWS (1,000,000) 4-level codes: the three functions in both
# forms (legacy external function and UDR) beside the plain scan, UPPER, a
# PSQL function doing PlnCtaMain's cut, and empty UDR routines of one and two
# arguments (the engine's own cost of a UDR call of each arity). Each query
# once by default (LUMIDRA_BENCH_RUNS for the median of more). Ratios are given
# for the whole query and per call, where the scan's time is taken off both
# sides: (query - scan) / (UPPER - scan); "call x empty" sets each function
# beside the empty routine of its own arity. The library share is the
# library's own ns per call on the same 4-level codes (from run.sh's first
# benchmark) over the engine's ns per call beyond the scan.
set -eu
build=$(cd "$1" && pwd)
FB_VERSION=$2
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
top=$NV_TOP
rows=${LUMIDRA_BENCH_ROWS:-1000000}
runs=${LUMIDRA_BENCH_RUNS:-1}
library_ns() { awk -v f="$1" '$1 == "library-ns" && $2 == f { print $3 }' "$build/lumidra-bench.txt"; }
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-bench.XXXXXX")
at_exit 'rm -rf "$work"'
fb_sandbox_create "$work/fb" "$build/acctfuncs/libLumidra.so" "$build/acctfuncs/libLumidraUdr.so"
echo
echo "== Lumidra inside Firebird $FB_VERSION: one embedded session, $rows rows, median of $runs runs"
db=$work/bench.fdb
fb_sandbox_declared "$db" "$top/acctfuncs/sql"
cp "$build/bench/acctfuncs/libLumidraBenchEmptyUdr.so" "$FIREBIRD/plugins/udr/"

fb_isql "$db" <<SQL
CREATE TABLE CODES (RAW VARCHAR(30) CHARACTER SET NONE, FORMATTED VARCHAR(30) CHARACTER SET NONE);
-- The engine's own cost of a UDR call: routines that only answer NULL.
CREATE FUNCTION UDR_EMPTY (CODE VARCHAR(110) CHARACTER SET NONE) RETURNS VARCHAR(110) CHARACTER SET NONE
  EXTERNAL NAME 'LumidraBenchEmptyUdr!Empty' ENGINE UDR;
CREATE FUNCTION UDR_EMPTY2 (CODE VARCHAR(110) CHARACTER SET NONE, MASK VARCHAR(110) CHARACTER SET NONE)
  RETURNS VARCHAR(110) CHARACTER SET NONE EXTERNAL NAME 'LumidraBenchEmptyUdr!Empty2' ENGINE UDR;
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
empty UDR 1|COALESCE(UDR_EMPTY(FORMATTED), FORMATTED)
empty UDR 2|COALESCE(UDR_EMPTY2(RAW, '9.99.999.9999'), FORMATTED)
PlnCtaFormat|PlnCtaFormat(RAW, '9.99.999.9999')
PlnCtaFormatUdr|PlnCtaFormatUdr(RAW, '9.99.999.9999')
PlnCtaMain|PlnCtaMain(FORMATTED)
PlnCtaMainUdr|PlnCtaMainUdr(FORMATTED)
PlnCtaRoot|PlnCtaRoot(FORMATTED)
PlnCtaRootUdr|PlnCtaRootUdr(FORMATTED)
EOF2

{
  echo "SET STATS ON;"
  for _ in $(seq "$runs"); do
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

# median_of NAME: the median of the times of the measure NAME.
median_of() { grep "^$1|" "$work/times" | cut -d'|' -f2 | median; }
scan=$(median_of scan)
upper=$(median_of UPPER)
psql=$(median_of "PSQL cut")
empty1=$(median_of "empty UDR 1")
empty2=$(median_of "empty UDR 2")

printf '%-16s %9s %11s %9s %9s %11s %11s %12s %9s\n' "expression" "seconds" "us per row" "x UPPER" "x PSQL" \
  "call x UPPER" "call x PSQL" "call x empty" "library"
while IFS='|' read -r name expression; do
  seconds=$(median_of "$name")
  share="" empty=""
  case "$name" in PlnCta*) share=$(library_ns "${name%Udr}") ;; esac
  case "$name" in PlnCtaFormat*) empty=$empty2 ;; PlnCta*) empty=$empty1 ;; esac
  awk -v name="$name" -v s="$seconds" -v scan="$scan" -v upper="$upper" -v psql="$psql" \
      -v rows="$rows" -v lib="$share" -v empty="$empty" 'BEGIN {
    per_call = (s - scan) / rows * 1e9;  # ns beyond reading the row
    share = lib == "" || per_call <= 0 ? "" : sprintf("%.2f%%", lib / per_call * 100);
    call_upper = upper > scan ? sprintf("%10.1fx", (s - scan) / (upper - scan)) : "-";
    call_psql = psql > scan ? sprintf("%10.2fx", (s - scan) / (psql - scan)) : "-";
    call_empty = empty != "" && empty > scan ? sprintf("%11.2fx", (s - scan) / (empty - scan)) : "-";
    printf "%-16s %9.3f %11.3f %8.2fx %8.2fx %11s %11s %12s %9s\n", name, s, s / rows * 1e6, s / upper, s / psql,
      call_upper, call_psql, call_empty, share
  }'
done <"$work/expressions"
echo "(x UPPER, x PSQL: whole queries. call x ...: (query - scan) / (UPPER, PSQL or empty UDR query - scan),"
echo " the empty UDR routine of the function's own arity: 2 for PlnCtaFormat, 1 for the others."
echo " library: the library's own ns per call on the same 4-level codes, from the first"
echo " benchmark, over the engine's ns per call beyond the plain scan)"
