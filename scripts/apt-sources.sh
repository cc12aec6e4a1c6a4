#!/bin/sh
# Writes the Debian sources of this machine's apt configuration as deb-src
# entries, for scripts/qt-mingw.sh's private apt configuration, each source
# (archive and suite) once.
#
#   scripts/apt-sources.sh [APT_ETC_DIR [OUT_FILE]]   (default: /etc/apt, standard output)
#
# It reads sources.list and sources.list.d/*.list (one-line form) and
# sources.list.d/*.sources (deb822 form, "Enabled: no" left out). A machine may
# list the same source in both forms, one with Signed-By and one without
# (a minimal Debian made with debootstrap does): apt takes the key given by
# the entry that has one, and so does this script. Written twice, apt refuses
# the copy with "Conflicting values set for option Signed-By". The entry's
# components are merged; Signed-By keeps its form (key files or an embedded
# key). Other options of an entry (architectures, languages) do not matter
# for source packages and are dropped.
set -eu
etc=${1:-/etc/apt}
[ -n "${2:-}" ] && exec >"$2"

set --
[ -f "$etc/sources.list" ] && set -- "$etc/sources.list"
for f in "$etc"/sources.list.d/*.list "$etc"/sources.list.d/*.sources; do
  [ -f "$f" ] && set -- "$@" "$f"
done
[ $# -gt 0 ] || { echo "apt-sources: no sources in $etc" >&2; exit 1; }

# Each entry becomes: uri, suite, components and Signed-By (its continuation
# lines joined with "\n"); the sources are printed in the order first seen.
awk '
function add(uri, suite, comps, signed,   key, n, c, i) {
  sub(/\/+$/, "", uri)
  key = uri " " suite
  if (!(key in seen)) { seen[key] = 1; order[++count] = key; uris[key] = uri; suites[key] = suite }
  n = split(comps, c, /[ \t\n]+/)
  for (i = 1; i <= n; i++)
    if (c[i] != "" && !((key, c[i]) in has)) { has[key, c[i]] = 1; components[key] = components[key] " " c[i] }
  if (signed != "") {
    if (key in signedBy && signedBy[key] != signed)
      printf "apt-sources: %s %s has two different Signed-By; the first is kept\n", uri, suite > "/dev/stderr"
    else signedBy[key] = signed
  }
}

# One-line form: deb [ options ] uri suite [component...]
function oneLine(line,   options, o, n, i, signed, f, nf, j, comps) {
  sub(/#.*/, "", line)
  if (line !~ /^[ \t]*deb(-src)?[ \t]/) return
  sub(/^[ \t]*deb(-src)?[ \t]+/, "", line)
  signed = ""
  if (line ~ /^\[/) {
    options = substr(line, 2, index(line, "]") - 2)
    line = substr(line, index(line, "]") + 1)
    n = split(options, o, /[ \t]+/)
    for (i = 1; i <= n; i++) if (tolower(o[i]) ~ /^signed-by=/) signed = substr(o[i], 11)
  }
  nf = split(line, f, /[ \t]+/)
  j = 1; if (f[1] == "") j = 2
  comps = ""
  for (i = j + 2; i <= nf; i++) comps = comps " " f[i]
  if (f[j] != "" && f[j + 1] != "") add(f[j], f[j + 1], comps, signed)
}

# deb822 form: a stanza ends at a blank line or at the end of its file.
function stanza(   n, u, s, i, j, k) {
  if (field["types"] ~ /(^| )deb(-src)?( |$)/ && tolower(field["enabled"]) != "no") {
    n = split(field["uris"], u, /[ \t\n]+/)
    k = split(field["suites"], s, /[ \t\n]+/)
    for (i = 1; i <= n; i++) for (j = 1; j <= k; j++)
      if (u[i] != "" && s[j] != "") add(u[i], s[j], field["components"], field["signed-by"])
  }
  delete field; name = ""
}

FNR == 1 && NR > 1 && deb822 { stanza() }
FNR == 1 { deb822 = FILENAME ~ /\.sources$/ }
!deb822 { oneLine($0); next }
/^#/ { next }
/^[ \t]*$/ { stanza(); next }
/^[ \t]/ {
  # A continuation line ("." stands for an empty line of an embedded key).
  line = $0; sub(/^[ \t]+/, "", line)
  if (name != "") field[name] = field[name] "\n" line
  next
}
{
  name = tolower(substr($0, 1, index($0, ":") - 1))
  value = substr($0, index($0, ":") + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
  field[name] = value
}
END {
  if (deb822) stanza()
  for (i = 1; i <= count; i++) {
    key = order[i]
    if (i > 1) print ""
    print "Types: deb-src"
    print "URIs: " uris[key]
    print "Suites: " suites[key]
    if (components[key] != "") print "Components:" components[key]
    if (key in signedBy) {
      value = signedBy[key]
      gsub(/\n/, "\n ", value)
      print "Signed-By:" (value ~ /^\n/ ? "" : " ") value
    }
  }
}' "$@"
