#!/bin/sh
# The Debian package for the Firebird of a Debian root, tested there: the two
# modules built here once more in a build of their own for that version
# (LUMIDRA_FIREBIRD_VERSION), packaged with cpack and checked with lintian
# here, then installed, called and purged by package_test.sh inside the root,
# whose changes are thrown away (--scratch).
#
# usage: root_package_test.sh VERSION PROJECT_SOURCE_DIR BUILD_DIR ROOT_SCRIPT
#   BUILD_DIR     the package's own build folder (kept, so later runs are quick)
#   ROOT_SCRIPT   acctfuncs/firebird/firebird4-root.sh or its like
set -eu
version=$1 source=$2 build=$3 root=$4

cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNV_BUILD_UPDATER=OFF \
  -DBUILD_TESTING=OFF -DLUMIDRA_FIREBIRD_VERSION="$version" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target Lumidra LumidraUdr LumidraCheckSql >"$build.build.log" 2>&1 || { cat "$build.build.log"; exit 1; }
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/cpack" >"$build/cpack.log" 2>&1) ||
  { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/cpack/lumidra_*.deb)

failures=0
if lintian --fail-on error "$deb" >"$build/lintian.log" 2>&1; then
  echo "ok: lintian reports no error"
else
  echo "FAILED: lintian reports errors"; failures=1
fi
grep -v 'running with root privileges' "$build/lintian.log" || true

"$root" run --bind "$source" --bind "$build" --scratch \
  "$source/acctfuncs/tests/package/package_test.sh" --deb "$deb" "$source/acctfuncs" || failures=1
[ "$failures" -eq 0 ]
