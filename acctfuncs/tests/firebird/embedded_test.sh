#!/bin/sh
# The library inside Firebird 3 in embedded mode, declared by the shipped
# script: every shared case, SQL NULL arguments, an argument too long for the
# declaration, and values from CHAR columns.
#
# usage: embedded_test.sh LIBRARY ACCTFUNCS_SOURCE_DIR CASES_SQL_PROGRAM
set -eu
library=$1 source_dir=$2 cases_sql=$3
. "$source_dir/firebird/sandbox.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-embedded.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
fb_sandbox_create "$work/fb" "$library"
db=$work/cases.fdb
fb_sandbox_database "$db" "$source_dir/sql/declare.sql"

failures=0
# expect NAME PATTERN SQL: runs SQL and fails unless its output matches PATTERN.
expect() {
  output=$(printf '%s\n' "$3" | fb_isql "$db" 2>&1 || true)
  if printf '%s\n' "$output" | grep -q -- "$2"; then
    echo "ok: $1"
  else
    echo "FAILED: $1; isql said:"; printf '%s\n' "$output"
    failures=$((failures + 1))
  fi
}

"$cases_sql" setup | fb_isql "$db"
expect "every case" "ALL CASES HOLD" "$("$cases_sql" check)"

expect "SQL NULL arguments give NULL" "NULLS HOLD" "
SELECT CASE WHEN PlnCtaFormat(NULL, '9.99') IS NULL AND PlnCtaFormat('1.2', NULL) IS NULL
  AND PlnCtaFormat(NULL, NULL) IS NULL AND PlnCtaMain(NULL) IS NULL AND PlnCtaRoot(NULL) IS NULL
  THEN 'NULLS HOLD' END FROM RDB\$DATABASE;"

longest=$(printf '1.%0108d' 3)
expect "110 characters are accepted" "LONGEST HOLDS" "
SELECT CASE WHEN PlnCtaMain('$longest') = '1' AND PlnCtaRoot('$longest') = '1'
  AND PlnCtaFormat('$longest', '9.9') = '1.3' THEN 'LONGEST HOLDS' END FROM RDB\$DATABASE;"
for function in "PlnCtaMain('${longest}4')" "PlnCtaRoot('${longest}4')" \
                "PlnCtaFormat('${longest}4', '9.9')" "PlnCtaFormat('1.2', '${longest}9')"; do
  expect "111 characters are refused: ${function%%(*}" "SQLSTATE = 22001" \
    "SELECT $function FROM RDB\$DATABASE;"
done

expect "values from CHAR columns" "CHAR COLUMNS HOLD" "
CREATE TABLE ACCOUNTS (SHORT_CODE CHAR(20) CHARACTER SET NONE, WIDE_CODE CHAR(200) CHARACTER SET NONE);
INSERT INTO ACCOUNTS VALUES ('1.2.3', '1.02.003.');
COMMIT;
SELECT CASE WHEN PlnCtaFormat(SHORT_CODE, '9.99.999') = '1.02.003' AND PlnCtaMain(SHORT_CODE) = '1.2'
  AND PlnCtaRoot(SHORT_CODE) = '1' AND PlnCtaFormat(WIDE_CODE, '9.99.999') = '1.02.003'
  AND PlnCtaMain(WIDE_CODE) = '1.02' AND PlnCtaRoot(WIDE_CODE) = '1'
  THEN 'CHAR COLUMNS HOLD' END FROM ACCOUNTS;"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
