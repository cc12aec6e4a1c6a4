# shellcheck shell=sh
# The CMake presets that ./x test builds and tests, in their order (the main
# ci configuration last, so that its CTest summary ends the output), and the
# ones ./x build knows (CMakePresets.json's configure presets).
# shellcheck disable=SC2034 # for the scripts that source the library
NV_TEST_PRESETS="asan tsan fuzz mingw mingw32 ci"
# shellcheck disable=SC2034
NV_BUILD_PRESETS="default ci asan tsan fuzz bench mingw mingw32"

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
