#!/bin/sh
# Both modules inside Firebird (FIREBIRD_VERSION) in embedded mode, declared by the shipped
# scripts in one database (the UDR routines renamed PlnCtaFormatUdr...): every
# shared case in both forms, SQL NULL arguments, an argument too long for the
# declaration, values from CHAR columns, both forms compared over generated
# codes, the drop scripts leaving no function behind, and declare-udr.sql
# switching a database from the legacy declarations to the UDR ones under
# its views and procedures; and the DBA's check.sql in each form, also with
# one expected result changed, which it must report.
#
# usage: embedded_test.sh FIREBIRD_VERSION LIBRARY UDR_MODULE ACCTFUNCS_SOURCE_DIR CASES_SQL_PROGRAM
#                         CHECK_SQL
set -eu
FB_VERSION=$1 library=$2 udr_module=$3 source_dir=$4 cases_sql=$5 check_sql=$6
generated=100000
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-embedded.XXXXXX")
at_exit 'rm -rf "$work"'
fb_sandbox_create "$work/fb" "$library" "$udr_module"
db=$work/cases.fdb
fb_sandbox_declared "$db" "$source_dir/sql"

# expect NAME PATTERN SQL: runs SQL and fails unless its output matches PATTERN.
expect() {
  output=$(printf '%s\n' "$3" | fb_isql "$db" 2>&1 || true)
  if printf '%s\n' "$output" | grep -q -- "$2"; then
    echo "ok: $1"
  else
    fail "$1; isql said:"; printf '%s\n' "$output"
  fi
}

expect "the engine is Firebird $FB_VERSION" "ENGINE $FB_VERSION" "
SELECT 'ENGINE ' || RDB\$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB\$DATABASE;"
"$cases_sql" setup | fb_isql "$db"
expect "every case, both forms" "ALL CASES HOLD" "$("$cases_sql" check)"

longest=$(printf '1.%0108d' 3)
for form in "" Udr; do
  name=${form:-legacy}
  expect "$name: SQL NULL arguments give NULL" "NULLS HOLD" "
SELECT CASE WHEN PlnCtaFormat$form(NULL, '9.99') IS NULL AND PlnCtaFormat$form('1.2', NULL) IS NULL
  AND PlnCtaFormat$form(NULL, NULL) IS NULL AND PlnCtaMain$form(NULL) IS NULL AND PlnCtaRoot$form(NULL) IS NULL
  THEN 'NULLS HOLD' END FROM RDB\$DATABASE;"

  expect "$name: 110 characters are accepted" "LONGEST HOLDS" "
SELECT CASE WHEN PlnCtaMain$form('$longest') = '1' AND PlnCtaRoot$form('$longest') = '1'
  AND PlnCtaFormat$form('$longest', '9.9') = '1.3' THEN 'LONGEST HOLDS' END FROM RDB\$DATABASE;"
  for function in "PlnCtaMain$form('${longest}4')" "PlnCtaRoot$form('${longest}4')" \
                  "PlnCtaFormat$form('${longest}4', '9.9')" "PlnCtaFormat$form('1.2', '${longest}9')"; do
    expect "$name: 111 characters are refused: ${function%%(*}" "SQLSTATE = 22001" \
      "SELECT $function FROM RDB\$DATABASE;"
  done
done

expect "values from CHAR columns, both forms" "CHAR COLUMNS HOLD" "
CREATE TABLE ACCOUNTS (SHORT_CODE CHAR(20) CHARACTER SET NONE, WIDE_CODE CHAR(200) CHARACTER SET NONE);
INSERT INTO ACCOUNTS VALUES ('1.2.3', '1.02.003.');
COMMIT;
SELECT CASE WHEN PlnCtaFormat(SHORT_CODE, '9.99.999') = '1.02.003' AND PlnCtaMain(SHORT_CODE) = '1.2'
  AND PlnCtaRoot(SHORT_CODE) = '1' AND PlnCtaFormat(WIDE_CODE, '9.99.999') = '1.02.003'
  AND PlnCtaMain(WIDE_CODE) = '1.02' AND PlnCtaRoot(WIDE_CODE) = '1'
  AND PlnCtaFormatUdr(SHORT_CODE, '9.99.999') = '1.02.003' AND PlnCtaMainUdr(SHORT_CODE) = '1.2'
  AND PlnCtaRootUdr(SHORT_CODE) = '1' AND PlnCtaFormatUdr(WIDE_CODE, '9.99.999') = '1.02.003'
  AND PlnCtaMainUdr(WIDE_CODE) = '1.02' AND PlnCtaRootUdr(WIDE_CODE) = '1'
  THEN 'CHAR COLUMNS HOLD' END FROM ACCOUNTS;"

expect "a NUL ends the text, both forms" "NUL HOLDS" "
SELECT CASE WHEN PlnCtaMain('1.2.5' || ASCII_CHAR(0) || '.3') = '1.2'
  AND PlnCtaMainUdr('1.2.5' || ASCII_CHAR(0) || '.3') = '1.2'
  AND PlnCtaFormat('1.2' || ASCII_CHAR(0) || '.3', '9.9.9') = '1.2'
  AND PlnCtaFormatUdr('1.2' || ASCII_CHAR(0) || '.3', '9.9.9') = '1.2'
  THEN 'NUL HOLDS' END FROM RDB\$DATABASE;"

# check.sql calls the functions by their names: PlnCtaFormatUdr... for the UDR form here.
for form in "" Udr; do
  script=$(sed "s/\(PlnCta[A-Za-z]*\)(/\1$form(/g" "$check_sql")
  expect "check.sql, ${form:-legacy} form" "^LUMIDRA CHECK: [0-9]* CASES, 0 DIFFER *$" "$script"
  printf '%s\n' "$output" | grep '^LUMIDRA CHECK' || true
done
changed=$(sed "0,/EXPECTED = '1.02.003';/s//EXPECTED = '1.02.004';/" "$check_sql")
expect "check.sql reports a changed result" "^LUMIDRA CHECK: [0-9]* CASES, 1 DIFFER *$" "$changed"
expect "check.sql lists the changed result" \
  "^DIFFERS: PlnCtaFormat('1.2.3', '9.99.999') GAVE '1.02.003', EXPECTED '1.02.004' *$" "$changed"

"$cases_sql" generate "$generated" | fb_isql "$db"
expect "both forms agree on $generated generated codes" "THE FORMS AGREE" "$("$cases_sql" compare 0 1)"

fb_isql "$db" -i "$source_dir/sql/drop.sql"
fb_udr_renamed "$source_dir/sql/drop-udr.sql" | fb_isql "$db"
expect "the drop scripts leave no function behind" "NO FUNCTION LEFT" "
SELECT CASE WHEN COUNT(*) = 0 THEN 'NO FUNCTION LEFT' END FROM RDB\$FUNCTIONS
  WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0;"

db=$work/switch.fdb
fb_sandbox_database "$db" "$source_dir/sql/declare.sql"
fb_isql "$db" <<'SQL'
CREATE VIEW ACCOUNT_PARTS AS SELECT PlnCtaFormat('1.2.3', '9.99.999') AS FORMATTED,
  PlnCtaMain('1.02.003') AS PARENT FROM RDB$DATABASE;
SET TERM ^;
CREATE PROCEDURE ACCOUNT_ROOT RETURNS (ROOT VARCHAR(110) CHARACTER SET NONE) AS
BEGIN ROOT = PlnCtaRoot('7.08'); SUSPEND; END^
SET TERM ;^
COMMIT;
SQL
fb_isql "$db" -i "$source_dir/sql/declare-udr.sql"
expect "declare-udr.sql switches the legacy declarations in place" "SWITCHED" "
SELECT CASE WHEN V.FORMATTED = '1.02.003' AND V.PARENT = '1.02' AND P.ROOT = '7'
  AND (SELECT COUNT(*) FROM RDB\$FUNCTIONS WHERE RDB\$ENGINE_NAME = 'UDR' AND RDB\$LEGACY_FLAG = 0
       AND RDB\$FUNCTION_NAME IN ('PLNCTAFORMAT', 'PLNCTAMAIN', 'PLNCTAROOT')) = 3
  THEN 'SWITCHED' END FROM ACCOUNT_PARTS V CROSS JOIN ACCOUNT_ROOT P;"

verdict "embedded: every check held"
