#!/bin/sh
# The parts of scripts/qt-mingw.sh that decide what is built, on small
# fixtures beside copies of them: options.sh keeps a line only for the Qt
# versions its bracket names and drops the reasons; patches.sh applies a
# version's patches in order, and stops, naming the patch, on one that does
# not apply exactly or on a version that has no patches.
#   qt_mingw_parts_test.sh SCRIPTS_DIR
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
parts=$1/qt-mingw
work=$(mktemp -d "${TMPDIR:-/tmp}/qt-mingw-parts.XXXXXX")
at_exit 'rm -rf "$work"'

mkdir -p "$work/qt-mingw/patches/6.4"
cp "$parts/options.sh" "$parts/patches.sh" "$work/qt-mingw/"

# --- options.sh -------------------------------------------------------------
cat >"$work/qt-mingw/configure-options.txt" <<'OPTIONS'
# a comment line, then an option with its reason
-release                      # why
-nomake examples -nomake tests
[6.4.*] -no-direct2d -no-feature-directwrite   # only on 6.4
-no-feature-*glob             # a pattern character stays as it is
OPTIONS
touch "$work/-no-feature-baitglob"  # a file the pattern would match, were it expanded
for row in "6.4.2|-release -nomake examples -nomake tests -no-direct2d -no-feature-directwrite -no-feature-*glob" \
            "6.8.2|-release -nomake examples -nomake tests -no-feature-*glob"; do
  version=${row%%|*} expected=${row#*|}
  got=$(cd "$work" && "$work/qt-mingw/options.sh" "$version" | tr '\n' ' ')
  [ "$got" = "$expected " ] || fail "options for $version: [$got], expected [$expected ]"
done

# --- patches.sh -------------------------------------------------------------
source_tree() {
  rm -rf "$work/src"; mkdir -p "$work/src"
  printf '%s\n' one two three four five six seven >"$work/src/file.txt"
}
# 10-first changes "two"; 20-second changes the line 10-first wrote, so the
# order of the names is the order of application.
cat >"$work/qt-mingw/patches/6.4/10-first.patch" <<'PATCH'
The first change, with its reason.

--- a/file.txt
+++ b/file.txt
@@ -1,5 +1,5 @@
 one
-two
+TWO
 three
 four
 five
PATCH
cat >"$work/qt-mingw/patches/6.4/20-second.patch" <<'PATCH'
--- a/file.txt
+++ b/file.txt
@@ -1,3 +1,3 @@
 one
-TWO
+2
 three
PATCH
apply() { "$work/qt-mingw/patches.sh" apply "$1" "$work/src" 2>"$work/err"; }

source_tree
if apply 6.4.2; then
  [ "$(sed -n 2p "$work/src/file.txt")" = 2 ] || fail "the patches were not applied in the order of their names"
else
  fail "the patches of 6.4 did not apply:"; cat "$work/err"
fi
[ "$("$work/qt-mingw/patches.sh" list 6.4.2 | xargs -n1 basename | tr '\n' ' ')" = "10-first.patch 20-second.patch " ] \
  || fail "list does not give the patches in the order of their names"

# Applied a second time, the first patch finds its change made already.
if apply 6.4.2; then fail "patches applied twice were accepted"
elif ! grep -q '10-first.patch' "$work/err"; then fail "the refused patch is not named:"; cat "$work/err"; fi

# A line of context that moved (Qt changed the file): patch would apply it
# with fuzz, at a place nobody looked at; it must stop instead.
source_tree
sed -i 's/^four$/FOUR/' "$work/src/file.txt"
if apply 6.4.2; then fail "a patch whose context moved was applied"
elif ! grep -q 'the patch 10-first.patch does not apply to Qt 6.4.2' "$work/err"; then
  fail "the patch that does not apply is not named:"; cat "$work/err"
fi

# A Qt version without a folder of patches is refused, not built unpatched.
source_tree
if apply 6.9.1; then fail "Qt 6.9 without patches was accepted"
elif ! grep -q 'patches/6.9/' "$work/err"; then fail "the missing folder is not named:"; cat "$work/err"; fi
cmp -s "$work/src/file.txt" - <<'TREE' || fail "the source changed for a version without patches"
one
two
three
four
five
six
seven
TREE

verdict "qt-mingw parts: all cases passed"
