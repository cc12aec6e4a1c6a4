# shellcheck shell=sh
# The CMake presets, as CMakePresets.json names them (the only list of them):
#
#   build_presets   the ones ./x build knows: the build presets, in the file's order
#   test_presets    the ones ./x test builds and tests: the test presets but
#                   "default" (the Debug build by hand, which ci builds again
#                   with warnings as errors), in the file's order, which keeps
#                   the main ci configuration last, so that its CTest summary
#                   ends the output
#
# Each prints its names on one line, separated by blanks. A hidden preset is
# no preset of its own (CMake lists none), so it is left out too. The file is
# read with awk, which every Debian has, so that the lists are there before
# any package is installed.

build_presets() { nv_presets buildPresets; }
test_presets() { nv_presets testPresets default; }

# nv_presets ARRAY [LEFT_OUT]: the names of the presets of CMakePresets.json's
# ARRAY (a member of its top object), but hidden ones and LEFT_OUT. The file
# is read as JSON: strings, brackets, punctuation and bare words (true, false,
# numbers), so that its layout does not matter and a "name" inside a member
# of a preset (an environment, a condition) is not taken for the preset's.
nv_presets() {
  awk -v array="$1" -v left_out="${2:-}" '
    function value(v) {
      if (inside && depth == 3) {
        if (key == "name") name = v
        else if (key == "hidden" && v == "true") hidden = 1
      }
      colon = 0
    }
    { text = text $0 "\n" }
    END {
      n = length(text)
      for (i = 1; i <= n; i++) {
        c = substr(text, i, 1)
        if (c == "\"") {
          s = ""
          for (i++; i <= n && (d = substr(text, i, 1)) != "\""; i++) {
            if (d == "\\") d = substr(text, ++i, 1)
            s = s d
          }
          if (colon) value(s); else pending = s
        } else if (c == ":") { key = pending; colon = 1 }
        else if (c == ",") colon = 0
        else if (c == "{" || c == "[") {
          if (depth == 1 && colon && key == array && c == "[") inside = 1
          if (inside && depth == 2 && c == "{") { name = ""; hidden = 0 }
          depth++; colon = 0
        } else if (c == "}" || c == "]") {
          depth--
          if (inside && depth == 2 && c == "}" && name != "" && !hidden && name != left_out)
            names = names (names == "" ? "" : " ") name
          if (inside && depth == 1) inside = 0
        } else if (c ~ /[A-Za-z0-9.+-]/) {
          for (w = ""; i <= n && substr(text, i, 1) ~ /[A-Za-z0-9.+-]/; i++) w = w substr(text, i, 1)
          i--
          if (colon) value(w)
        }
      }
      print names
    }' "$NV_TOP/CMakePresets.json"
}

# check_presets WHAT KNOWN NAME...: fails, naming the known presets, when a
# NAME is not one of KNOWN (a list of words); WHAT is the command said.
check_presets() {
  nv_what=$1 nv_known=$2
  shift 2
  for nv_name in "$@"; do
    case " $nv_known " in
      *" $nv_name "*) ;;
      *) echo "$nv_what: unknown preset '$nv_name'; the known ones: $nv_known" >&2
         return 2 ;;
    esac
  done
}
