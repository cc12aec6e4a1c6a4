#!/bin/sh
# The shared cases in databases of each default character set (NONE, WIN1252,
# UTF8, the case tables' texts of that set) through connections of each set
# (isql -ch), both forms declared by the shipped scripts: the accented bytes
# of the cases' codes (Windows-1252 bytes, sent as UTF-8 through a UTF8
# connection) and what each combination gives, against the table below; and
# the 110-byte room of the arguments counted in bytes, not characters.
#
# usage: charsets_test.sh FIREBIRD_VERSION LIBRARY UDR_MODULE ACCTFUNCS_SOURCE_DIR CASES_SQL_PROGRAM
set -eu
# shellcheck disable=SC2034 # FB_VERSION: read by the library's firebird.sh
FB_VERSION=$1 library=$2 udr_module=$3 source_dir=$4 cases_sql=$5
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-charsets.XXXXXX")
at_exit 'rm -rf "$work"'
fb_sandbox_create "$work/fb" "$library" "$udr_module"

# What each database (first word) and connection (second) gives: the verdict
# of the case check, or the error that stops the case tables' filling. A NONE
# connection sends its bytes unchecked, and a lone Windows-1252 byte is no
# UTF-8.
expected() {
  case "$1 $2" in
    "UTF8 NONE") echo "Malformed string" ;;
    *) echo "ALL CASES HOLD" ;;
  esac
}

# in_connection CHARSET: the SQL (bytes of Windows-1252) as that connection's text.
in_connection() {
  if [ "$1" = UTF8 ]; then iconv -f WINDOWS-1252 -t UTF-8; else cat; fi
}

report() { # report NAME GOT EXPECTED
  if [ "$2" = "$3" ]; then echo "ok: $1: $2"; else fail "$1: got '$2', expected '$3'"; fi
}

for database in NONE WIN1252 UTF8; do
  for connection in NONE WIN1252 UTF8; do
    db=$work/$database-$connection.fdb
    fb_sandbox_declared "$db" "$source_dir/sql" "$database"
    output=$({ "$cases_sql" setup "$database"; "$cases_sql" check; } | in_connection "$connection" |
      fb_isql -ch "$connection" "$db" 2>&1 || true)
    got=$(printf '%s\n' "$output" | grep -o -m 1 'ALL CASES HOLD\|SOME CASES FAIL\|Malformed string\|Cannot transliterate[a-z ]*' ||
      printf '%s\n' "$output" | head -n 3 | tr '\n' ' ')
    report "$database database, $connection connection" "$got" "$(expected "$database" "$connection")"
  done
done

# The room of an argument is 110 bytes, whatever the connection: 53 or 54
# letters e-acute and "1.23" are 57 and 58 characters, 110 and 112 bytes in
# UTF-8, 57 and 58 in Windows-1252.
e=$(printf '\351')
fits=$(printf "%053d1.23" 0 | sed "s/0/$e/g")
over=$(printf "%054d1.23" 0 | sed "s/0/$e/g")
db=$work/room.fdb
fb_sandbox_declared "$db" "$source_dir/sql" UTF8
# room CONNECTION TEXT: what the three functions of both forms give for TEXT.
room() {
  printf "SELECT PlnCtaMain('%s') || '|' || PlnCtaRoot('%s') || '|' || PlnCtaFormat('%s', '9.99')
  || '|' || PlnCtaMainUdr('%s') || '|' || PlnCtaRootUdr('%s') || '|' || PlnCtaFormatUdr('%s', '9.99')
  AS GOT FROM RDB\$DATABASE;\n" "$2" "$2" "$2" "$2" "$2" "$2" | in_connection "$1" |
    fb_isql -ch "$1" "$db" 2>&1 | grep -o -m 1 '1|1|1.23|1|1|1.23\|SQLSTATE = 22001' || echo "something else"
}
report "UTF8 connection, 110 bytes" "$(room UTF8 "$fits")" "1|1|1.23|1|1|1.23"
report "UTF8 connection, 58 characters in 112 bytes" "$(room UTF8 "$over")" "SQLSTATE = 22001"
report "WIN1252 connection, the same 58 characters" "$(room WIN1252 "$over")" "1|1|1.23|1|1|1.23"

# A column of the database's UTF8 holds the 112 bytes; each form refuses them.
for form in "" Udr; do
  got=$(printf "CREATE TABLE LONG_CODES$form (CODE VARCHAR(58));\nCOMMIT;\nINSERT INTO LONG_CODES$form VALUES ('%s');
SELECT PlnCtaMain$form(CODE) FROM LONG_CODES$form;\n" "$over" |
    fb_isql -ch WIN1252 "$db" 2>&1 | grep -o -m 1 'SQLSTATE = 22001' || echo "accepted")
  report "a UTF8 column of 58 characters in 112 bytes, PlnCtaMain$form" "$got" "SQLSTATE = 22001"
done

verdict "charsets: every database and connection as expected"
