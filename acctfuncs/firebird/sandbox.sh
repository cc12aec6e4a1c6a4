# Sourced by the Firebird tests, benchmarks and `./x sql`: a private Firebird 3
# setup in one folder, so that the system's configuration is never touched.
#
#   fb_sandbox_create DIR LIBRARY [UDR_MODULE]
#                                   makes DIR/conf (firebird.conf allowing
#                                   external functions only from DIR/udf, which
#                                   holds a real copy of LIBRARY; plugins.conf
#                                   pointing the UDR engine at DIR/udr, which
#                                   holds a real copy of UDR_MODULE) and
#                                   DIR/lock, and exports FIREBIRD and
#                                   FIREBIRD_LOCK
#   fb_udr_renamed SCRIPT           SCRIPT with the UDR routines named
#                                   PlnCtaFormatUdr, PlnCtaMainUdr and
#                                   PlnCtaRootUdr, so that one database can
#                                   hold both forms
#   fb_sandbox_database PATH SCRIPT creates an embedded database at PATH and
#                                   runs SCRIPT (e.g. sql/declare.sql) in it
#   fb_isql ARGS...                 isql-fb, quiet, stopping at the first error
#
# Extra firebird.conf lines may be appended to "$FIREBIRD/firebird.conf" before
# any Firebird process starts: the file is read once per process.

fb_sandbox_find_plugins_conf() {
  for candidate in /etc/firebird/3.0/plugins.conf /usr/lib/x86_64-linux-gnu/firebird/3.0/plugins.conf \
                   /usr/lib/*/firebird/3.0/plugins.conf; do
    [ -f "$candidate" ] && { echo "$candidate"; return 0; }
  done
  return 1
}

fb_sandbox_create() {
  fb_dir=$1
  mkdir -p "$fb_dir/conf" "$fb_dir/udf" "$fb_dir/udr" "$fb_dir/lock"
  # The engine refuses a module reached through a symbolic link.
  cp "$2" "$fb_dir/udf/"
  [ -z "${3:-}" ] || cp "$3" "$fb_dir/udr/"
  plugins=$(fb_sandbox_find_plugins_conf) || { echo "sandbox: Firebird's plugins.conf not found" >&2; return 1; }
  sed "s|^\([[:space:]]*path[[:space:]]*=\).*|\1 $fb_dir/udr|" "$plugins" >"$fb_dir/conf/plugins.conf"
  grep -q "path = $fb_dir/udr\$" "$fb_dir/conf/plugins.conf" ||
    { echo "sandbox: no UDR_config path in $plugins" >&2; return 1; }
  printf 'UdfAccess = Restrict %s\n' "$fb_dir/udf" >"$fb_dir/conf/firebird.conf"
  FIREBIRD=$fb_dir/conf
  FIREBIRD_LOCK=$fb_dir/lock
  export FIREBIRD FIREBIRD_LOCK
}

fb_udr_renamed() {
  sed 's/\(FUNCTION[[:space:]]\{1,\}PlnCta[A-Za-z]*\)/\1Udr/' "$1"
}

fb_isql() {
  isql-fb -q -b "$@"
}

fb_sandbox_database() {
  printf "CREATE DATABASE '%s';\nCOMMIT;\n" "$1" | fb_isql &&
    fb_isql "$1" -i "$2"
}
