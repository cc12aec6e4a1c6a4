# shellcheck shell=sh
# A private Firebird root in one folder, for the Firebird tests, benchmarks
# and `./x sql`, on Debian's Firebird 3.0 or 4.0, so that the system's
# configuration is never read nor touched.
#
#   fb_sandbox_create DIR LIBRARY [UDR_MODULE]
#                                   makes DIR/root, a Firebird root of its own,
#                                   and DIR/lock, and exports FIREBIRD and
#                                   FIREBIRD_LOCK (see below); sets FB_VERSION,
#                                   FB_HOME, FB_ISQL and FB_SERVER
#   fb_sandbox_root DIR UDF_DIR UDR_DIR
#                                   the same root with the modules' folders
#                                   given (e.g. those a package installed into)
#   fb_udr_renamed SCRIPT           SCRIPT with the UDR routines named
#                                   PlnCtaFormatUdr, PlnCtaMainUdr and
#                                   PlnCtaRootUdr, so that one database can
#                                   hold both forms
#   fb_sandbox_database PATH SCRIPT [CHARSET]
#                                   creates an embedded database at PATH (of
#                                   CHARSET's default character set, NONE when
#                                   not given) and runs SCRIPT (e.g.
#                                   sql/declare.sql) in it
#   fb_sandbox_declared PATH SQL_DIR [CHARSET]
#                                   the same database with the functions
#                                   declared in both forms: SQL_DIR's
#                                   declare.sql and, renamed, declare-udr.sql
#   fb_isql ARGS...                 the real isql, quiet, stopping at the
#                                   first error, reading a script from -i or
#                                   the standard input, bytes above 127 kept
#
# The Firebird used is the one installed (FB_VERSION, e.g. 4.0, picks one
# when several are; otherwise the newest). Debian's isql-fb and firebird of
# Firebird 4 are wrapper scripts that set FIREBIRD to the system's root, so
# the real programs are called. Firebird 4 finds plugins, intl and UDF
# relative to FIREBIRD (Debian's 3.0 has their paths compiled in), and its
# loader refuses symbolic links to plugins, so the private root names every
# real module by its full path:
#   firebird.conf       UdfAccess = Restrict DIR/root/UDF
#   plugins.conf        Debian's, with $(dir_plugins) made absolute, each
#                       plugin module of Firebird's folder named by its path,
#                       and the UDR engine's path set to DIR/root/plugins/udr
#   intl/fbintl.conf    Debian's, naming the real fbintl (WIN1252 and the
#                       other non-built-in character sets); on 3.0, which
#                       reads only its own fbintl.conf, a copy of fbintl
#   UDF/, plugins/udr/  real copies of LIBRARY and UDR_MODULE (the engine
#                       refuses a module reached through a symbolic link)
#   firebird.msg        a copy of the message file; firebird.log is written here
# Extra firebird.conf lines may be appended to "$FIREBIRD/firebird.conf" before
# any Firebird process starts: the file is read once per process.

# fb_sandbox_find_home: the folder of the Firebird in use, e.g.
# /usr/lib/x86_64-linux-gnu/firebird/4.0; sets FB_VERSION.
fb_sandbox_find_home() {
  nv_fb_found=""
  for nv_fb_candidate in /usr/lib/*/firebird/[0-9]*.[0-9]*; do
    [ -d "$nv_fb_candidate/plugins" ] || continue
    if [ -n "${FB_VERSION:-}" ]; then
      [ "${nv_fb_candidate##*/}" = "$FB_VERSION" ] && nv_fb_found=$nv_fb_candidate
    elif [ -z "$nv_fb_found" ] || [ "$(printf '%s\n%s\n' "${nv_fb_found##*/}" "${nv_fb_candidate##*/}" | sort -V | tail -n 1)" = "${nv_fb_candidate##*/}" ]; then
      nv_fb_found=$nv_fb_candidate
    fi
  done
  [ -n "$nv_fb_found" ] || { echo "sandbox: no Firebird ${FB_VERSION:-} installed under /usr/lib/*/firebird" >&2; return 1; }
  FB_VERSION=${nv_fb_found##*/}
  echo "$nv_fb_found"
}

# fb_sandbox_program NAME...: the first real (ELF) program of those names among
# Firebird's own bin folder and the system's.
fb_sandbox_program() {
  for nv_fb_name in "$@"; do
    for nv_fb_candidate in "/usr/lib/firebird/$FB_VERSION/bin/$nv_fb_name" "/usr/bin/$nv_fb_name" "/usr/sbin/$nv_fb_name"; do
      [ -x "$nv_fb_candidate" ] && [ "$(head -c 4 "$nv_fb_candidate" | od -An -c | tr -d ' ')" = '177ELF' ] &&
        { echo "$nv_fb_candidate"; return 0; }
    done
  done
  echo "sandbox: no real Firebird $FB_VERSION program $* (only wrapper scripts?)" >&2
  return 1
}

# fb_sandbox_plugins_conf HOME UDR_DIR: plugins.conf for the private root.
fb_sandbox_plugins_conf() {
  nv_fb_system=$1/plugins.conf
  [ -f "$nv_fb_system" ] || { echo "sandbox: Firebird's plugins.conf not found in $1" >&2; return 1; }
  {
    sed -e "s|\$(dir_plugins)|$1/plugins|g" \
        -e "s|^\([[:space:]]*path[[:space:]]*=\).*|\1 $2|" "$nv_fb_system"
    # Every other module, under its own name, by its full path (the name
    # Firebird would otherwise look for relative to the private root).
    for nv_fb_module in "$1"/plugins/lib*.so; do
      nv_fb_name=${nv_fb_module##*/lib}; nv_fb_name=${nv_fb_name%.so}
      grep -q "^[[:space:]]*Plugin[[:space:]]*=[[:space:]]*${nv_fb_name}[[:space:]]*{" "$nv_fb_system" ||
        printf 'Plugin = %s {\n\tModule = %s\n}\n' "$nv_fb_name" "$1/plugins/$nv_fb_name"
    done
  }
}

# fb_sandbox_root DIR UDF_DIR UDR_DIR: the private root DIR/root, whose
# firebird.conf allows legacy modules from UDF_DIR and whose UDR engine loads
# modules from UDR_DIR, and the lock folder DIR/lock; exports FIREBIRD,
# FIREBIRD_LOCK and FB_VERSION, sets FB_HOME, FB_ISQL and FB_SERVER.
fb_sandbox_root() {
  FB_HOME=$(fb_sandbox_find_home) || return 1
  FB_VERSION=${FB_HOME##*/}
  FB_ISQL=$(fb_sandbox_program isql-fb isql) || return 1
  # shellcheck disable=SC2034 # for the scripts that source this file
  FB_SERVER=$(fb_sandbox_program firebird) || return 1
  nv_fb_root=$1/root
  mkdir -p "$nv_fb_root/intl" "$1/lock"
  fb_sandbox_plugins_conf "$FB_HOME" "$3" >"$nv_fb_root/plugins.conf" || return 1
  grep -q "path = $3\$" "$nv_fb_root/plugins.conf" ||
    { echo "sandbox: no UDR_config path in $FB_HOME/plugins.conf" >&2; return 1; }
  sed "s|\$(root)/intl/fbintl|$FB_HOME/intl/fbintl|" "$FB_HOME/intl/fbintl.conf" >"$nv_fb_root/intl/fbintl.conf"
  # Debian's 3.0 reads only its own intl/fbintl.conf, whose $(root) is FIREBIRD:
  # it finds the module in the private root, as a real copy.
  case "$FB_VERSION" in 3.*) cp "$FB_HOME/intl/libfbintl.so" "$nv_fb_root/intl/" ;; esac
  cp "$FB_HOME/firebird.msg" "$nv_fb_root/"
  printf 'UdfAccess = Restrict %s\n' "$2" >"$nv_fb_root/firebird.conf"
  : >"$nv_fb_root/databases.conf"
  FIREBIRD=$nv_fb_root
  FIREBIRD_LOCK=$1/lock
  export FIREBIRD FIREBIRD_LOCK FB_VERSION
}

fb_sandbox_create() {
  fb_sandbox_root "$1" "$1/root/UDF" "$1/root/plugins/udr" || return 1
  mkdir -p "$FIREBIRD/UDF" "$FIREBIRD/plugins/udr"
  cp "$2" "$FIREBIRD/UDF/"
  [ -z "${3:-}" ] || cp "$3" "$FIREBIRD/plugins/udr/"
}

fb_udr_renamed() {
  sed 's/\(FUNCTION[[:space:]]\{1,\}PlnCta[A-Za-z]*\)/\1Udr/' "$1"
}

# isql drops every byte above 127 from a script it reads as its standard
# input, but keeps them from a file (-i): a script on the standard input is
# read as the file /dev/stdin.
fb_isql() {
  for nv_fb_arg in "$@"; do
    [ "$nv_fb_arg" = -i ] && { "$FB_ISQL" -q -b "$@"; return; }
  done
  "$FB_ISQL" -q -b "$@" -i /dev/stdin
}

fb_sandbox_database() {
  printf "CREATE DATABASE '%s' DEFAULT CHARACTER SET %s;\nCOMMIT;\n" "$1" "${3:-NONE}" | fb_isql &&
    fb_isql "$1" -i "$2"
}

fb_sandbox_declared() {
  fb_sandbox_database "$1" "$2/declare.sql" "${3:-}" &&
    fb_udr_renamed "$2/declare-udr.sql" | fb_isql "$1"
}
