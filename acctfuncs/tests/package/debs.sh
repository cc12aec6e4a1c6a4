# shellcheck shell=sh
# lumidra_debs BUILD_DIR OUT_DIR: the Debian packages of BUILD_DIR, one per
# Firebird version, made with cpack into OUT_DIR (cpack's output in
# OUT_DIR.log, shown when it fails).
lumidra_debs() {
  (cd "$2/.." && cpack -G DEB --config "$1/CPackConfig.cmake" -B "$2" >"$2.log" 2>&1) ||
    { cat "$2.log"; return 1; }
  rm -rf "$2/_CPack_Packages"
}
