#!/bin/sh
# The signing of the Windows zips as ./x package does it, with a throwaway
# self-signed code-signing certificate made here (openssl): cpack of each
# given configuration with the key in the environment must give a zip whose
# programs and DLLs osslsigncode verifies against that certificate, with the
# time-stamp server on every signing command line and the password on none,
# nor in the output. Without a key the files carry no signature; a key that cannot be
# used (a wrong password, a missing password file, a time-stamp server that
# refuses) makes no zip at all.
#
#   sign_test.sh BUILD_DIR OUT_DIR CPACK_CONFIG...     (exit 77: skipped)
#
# OUT_DIR receives the signed files of the zips, for the tests that run them.
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
build=$(cd "$1" && pwd) out=$2; shift 2
rm -rf "$out"

require_commands openssl osslsigncode
unset NV_SIGN_PKCS12 NV_SIGN_PASSWORD_FILE NV_SIGN_TIMESTAMP_URL
work=$(mktemp -d "${TMPDIR:-/tmp}/sign-test.XXXXXX")
at_exit 'rm -rf "$work"'

# The throwaway key: a certificate for code signing, and its PKCS#12 file
# under a password that only the password file holds.
password="throwaway-$$-Senha"
(umask 077 && printf '%s\n' "$password" >"$work/password" && echo "not-$password" >"$work/wrong")
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Norvale Teste de Assinatura" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$work/key.pem" -out "$work/cert.pem" >"$work/openssl.log" 2>&1 &&
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/key.p12" \
  -passout "file:$work/password" >>"$work/openssl.log" 2>&1 ||
  { cat "$work/openssl.log"; exit 1; }

# osslsigncode as the packaging finds it on the PATH: records its command
# line, and leaves out the time-stamp server, which is never contacted here.
real=$(command -v osslsigncode)
mkdir "$work/bin"
cat >"$work/bin/osslsigncode" <<EOF
#!/bin/sh
echo "\$*" >>"$work/calls"
for a; do
  shift
  case \$skip in yes) skip=; continue ;; esac
  [ "\$a" = -ts ] && { skip=yes; continue; }
  set -- "\$@" "\$a"
done
exec "$real" "\$@"
EOF
chmod +x "$work/bin/osslsigncode"

# package NAME CONFIG [VARIABLE=VALUE...]: cpack of CONFIG with those
# variables; the zip is unpacked in $work/NAME/x, the output in $work/NAME.log.
package() {
  name=$1 config=$2; shift 2
  mkdir -p "$work/$name/x"
  (cd "$work/$name" && env "$@" cpack --config "$build/$config" -B "$work/$name/cpack") \
    </dev/null >"$work/$name.log" 2>&1 || return 1
  for zip in "$work/$name"/cpack/*.zip; do (cd "$work/$name/x" && cmake -E tar xf "$zip"); done
}
# The Windows programs and DLLs of an unpacked zip.
binaries() { find "$work/$1/x" -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort; }
no_password_in() { ! grep -qF "$password" "$@"; }

key="NV_SIGN_PKCS12=$work/key.p12 NV_SIGN_PASSWORD_FILE=$work/password"
n=0
for config; do
  n=$((n + 1))

  case="$config, signed"
  : >"$work/calls"
  # shellcheck disable=SC2086 # the key's two assignments
  if package "signed$n" "$config" $key NV_SIGN_TIMESTAMP_URL=http://timestamp.invalid/rfc3161 \
       PATH="$work/bin:$PATH"; then
    files=$(binaries "signed$n")
    [ -n "$files" ] || fail "the zip holds no program or DLL"
    for file in $files; do
      base=$(basename "$file")
      "$real" verify -CAfile "$work/cert.pem" -in "$file" >"$work/verify.log" 2>&1 ||
        fail "$base: $(tail -n 3 "$work/verify.log" | tr '\n' ' ')"
      grep -q -- "-ts http://timestamp.invalid/rfc3161 -in .*/$base -out" "$work/calls" ||
        fail "$base was not signed with the time-stamp server: $(cat "$work/calls")"
      mkdir -p "$out"; cp "$file" "$out/"
    done
    no_password_in "$work/calls" || fail "the password is on a command line"
    no_password_in "$work/signed$n.log" || fail "the password is in the output"
  else
    fail "cpack failed: $(cat "$work/signed$n.log")"
  fi

  case="$config, no key"
  if package "unsigned$n" "$config"; then
    for file in $(binaries "unsigned$n"); do
      if "$real" extract-signature -in "$file" -out "$work/signature" >/dev/null 2>&1; then
        fail "$(basename "$file") is signed"
      fi
      rm -f "$work/signature"
    done
  else
    fail "cpack failed: $(cat "$work/unsigned$n.log")"
  fi
done

# A key that cannot be used makes no zip, whatever the configuration: the
# first one is tried. Each row: the case, the error the output must hold, and
# the environment of the cpack.
config=$1
while IFS='|' read -r case error environment; do
  # shellcheck disable=SC2086 # the row's assignments
  if package "refused-$case" "$config" $environment; then
    fail "a zip was made: $(ls "$work/refused-$case/cpack")"
  fi
  grep -qF "$error" "$work/refused-$case.log" || fail "no \"$error\": $(cat "$work/refused-$case.log")"
  no_password_in "$work/refused-$case.log" || fail "the password is in the output"
done <<EOF
wrong-password|osslsigncode could not sign|NV_SIGN_PKCS12=$work/key.p12 NV_SIGN_PASSWORD_FILE=$work/wrong
no-password-file|NV_SIGN_PASSWORD_FILE names no file|NV_SIGN_PKCS12=$work/key.p12 NV_SIGN_PASSWORD_FILE=$work/missing
no-pkcs12-file|NV_SIGN_PKCS12 names no file|NV_SIGN_PKCS12=$work/missing.p12 NV_SIGN_PASSWORD_FILE=$work/password
time-stamp-refused|RFC 3161|$key NV_SIGN_TIMESTAMP_URL=http://127.0.0.1:9/ http_proxy= https_proxy= HTTP_PROXY= HTTPS_PROXY=
EOF

verdict "signed and verified: $(cd "$out" 2>/dev/null && printf '%s ' *)"
