#!/bin/sh
# Both modules inside a Firebird SuperServer of its own, listening only on
# 127.0.0.1, declared in one database (the UDR routines renamed
# PlnCtaFormatUdr...): eight connections at the same time each check every
# case in both forms and compare the forms over an eighth of the generated
# codes. The server is stopped by its process id whatever happens (SIGTERM,
# then SIGKILL).
#
# usage: server_test.sh FIREBIRD_VERSION LIBRARY UDR_MODULE ACCTFUNCS_SOURCE_DIR CASES_SQL_PROGRAM
#                       FREE_PORT_PROGRAM
set -eu
FB_VERSION=$1 library=$2 udr_module=$3 source_dir=$4 cases_sql=$5 free_port=$6
generated=100000
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"

connections=8
repeats=200
password=lumidra

work=$(mktemp -d "${TMPDIR:-/tmp}/lumidra-server.XXXXXX")
at_exit 'rm -rf "$work"'
server=""
# shellcheck disable=SC2317 # run at the end (at_exit)
stop_server() {
  [ -n "$server" ] || return 0
  kill -TERM "$server" 2>/dev/null || true
  waited=0
  while kill -0 "$server" 2>/dev/null && [ "$waited" -lt 100 ]; do
    sleep 0.1; waited=$((waited + 1))
  done
  if kill -0 "$server" 2>/dev/null; then
    echo "server $server ignored SIGTERM; killing it"
    kill -KILL "$server" 2>/dev/null || true
  fi
  wait "$server" 2>/dev/null || true
  server=""
}
at_exit stop_server

fb_sandbox_create "$work/fb" "$library" "$udr_module"
port=$("$free_port")
security=$work/security.fdb
cat >>"$FIREBIRD/firebird.conf" <<CONF
ServerMode = Super
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
SecurityDatabase = $security
CONF
printf '%s = %s\n' "$security" "$security" >"$FIREBIRD/databases.conf"

printf "CREATE DATABASE '%s';\nCREATE USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" \
  "$security" "$password" | fb_isql
db=$work/cases.fdb
fb_sandbox_declared "$db" "$source_dir/sql"
"$cases_sql" setup | fb_isql "$db"
"$cases_sql" generate "$generated" | fb_isql "$db"
for n in $(seq "$connections"); do
  { "$cases_sql" check "$repeats"; "$cases_sql" compare $((n - 1)) "$connections"; } >"$work/check$n.sql"
done

# setsid execs in place here, so $! is the server's own process id.
setsid "$FB_SERVER" >"$work/server.log" 2>&1 &
server=$!

remote="127.0.0.1/$port:$db"
# A hung client ends after 150 s; on a busy machine a client's share of the
# checks has taken over a minute.
remote_isql() {
  timeout 150 "$FB_ISQL" -q -b -user SYSDBA -password "$password" "$remote" "$@"
}
tries=0
until echo 'SELECT 1 FROM RDB$DATABASE;' | remote_isql >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -ge 100 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "the server on port $port did not answer"; cat "$work/server.log" "$FIREBIRD/firebird.log"; exit 1
  fi
  sleep 0.1
done

# The listening socket must be bound to the loopback address alone.
port_hex=$(printf '%04X' "$port")
listening=$(awk -v port=":$port_hex" '$4 == "0A" && substr($2, length($2) - 4) == port { print $2 }' \
  /proc/net/tcp /proc/net/tcp6)
if [ "$listening" != "0100007F:$port_hex" ]; then
  echo "the server listens on: $listening"; exit 1
fi
echo "ok: the server listens on 127.0.0.1:$port only"
version=$(echo "SELECT 'ENGINE ' || RDB\$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB\$DATABASE;" | remote_isql)
case "$version" in
  *"ENGINE $FB_VERSION."*) echo "ok: the server is Firebird $FB_VERSION" ;;
  *) echo "the server is not Firebird $FB_VERSION: $version"; exit 1 ;;
esac
# The connection signed in with SRP (Srp on 3.0, Srp256 from 4.0 on) and its
# traffic is encrypted.
session=$(echo "SELECT 'SESSION ' || MON\$AUTH_METHOD || ' ' || RDB\$GET_CONTEXT('SYSTEM', 'WIRE_ENCRYPTED')
  FROM MON\$ATTACHMENTS WHERE MON\$ATTACHMENT_ID = CURRENT_CONNECTION;" | remote_isql 2>&1 | sed 's/ *$//')
case "$session" in
  *"SESSION Srp"*" TRUE"*) echo "ok: signed in with ${session#*SESSION }" | sed 's/ TRUE$/, the wire encrypted/' ;;
  *) echo "the connection is not SRP with an encrypted wire: $session"; exit 1 ;;
esac

clients=""
for n in $(seq "$connections"); do
  remote_isql -i "$work/check$n.sql" >"$work/client$n.out" 2>&1 &
  clients="$clients $!"
done
for client in $clients; do wait "$client" || true; done

for n in $(seq "$connections"); do
  if grep -q "ALL CASES HOLD" "$work/client$n.out" && grep -q "THE FORMS AGREE" "$work/client$n.out"; then
    echo "ok: connection $n"
  else
    fail "connection $n; isql said:"; cat "$work/client$n.out"
  fi
done
kill -0 "$server" 2>/dev/null || { echo "the server died"; cat "$work/server.log"; exit 1; }
verdict "server: every connection checked every case"
