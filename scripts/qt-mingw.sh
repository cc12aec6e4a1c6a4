#!/bin/sh
# Builds, once, the static Qt for 64-bit Windows that the MinGW build of the updater links with.
#
# Debian ships no Qt for MinGW, but it ships Qt's source: the qt6-base source package of the same
# version as the host Qt, whose tools (moc, uic, rcc) the cross build uses. This script fetches
# that source through a private apt configuration (the machine's own configuration is only read),
# lets apt check it against the signed archive index, applies Debian's patches, and builds a
# minimal static qtbase (Core, Gui, Widgets, Test and the windows and minimal platform plugins)
# with Debian's MinGW-w64.
#
# The result goes into a cache folder outside the checkout, named by the Qt version and a hash of
# everything that decides the build, and is reused by every later run. The build happens in a
# temporary folder and the finished installation is renamed into place, so a build that was
# stopped half-way is never used.
#
#   scripts/qt-mingw.sh            build unless cached; prints where the Qt is
#   scripts/qt-mingw.sh --prefix   print where the Qt is (or will be) and build nothing
#   scripts/qt-mingw.sh --check    exit 0 when the cached Qt is there, 1 otherwise
#
# NV_QT_MINGW_CACHE overrides the cache folder (default /var/cache/norvale-qt-mingw).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
cache=${NV_QT_MINGW_CACHE:-/var/cache/norvale-qt-mingw}
triplet=x86_64-w64-mingw32
jobs=$(nproc 2>/dev/null || echo 2)

# The host Qt's version picks the source version, so that the host tools match the target libraries.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
[ -n "$host_version" ] || { echo "qt-mingw: qt6-base-dev-tools is not installed" >&2; exit 1; }
upstream=${host_version%%+*}

# Why each option (the configure summary in the build log lists every feature and its value):
#
# - The build: static, with the C and C++ runtimes linked in, so that Pravex.exe is one file;
#   compiled for size (-optimize-size), every function and datum in a section of its own so that
#   the linker drops what the program does not call (-gc-binaries). Not with link-time
#   optimisation (-ltcg): with MinGW it does not work here. Qt 6.4 assembles its MinGW objects in
#   COFF's "big object" format, which GCC's linker plugin cannot read ("plugin needed to handle
#   lto object"), and without that format GCC 12's link-time pass stops on Qt's code ("internal
#   compiler error: in binds_to_current_def_p", a GCC fault on Windows targets). (Leaving out
#   deprecated code, -disable-deprecated-up-to, is an option of Qt 6.5 and later only.)
# - Source gaps: tablet events need wintab.h, which the +dfsg source lacks. Direct2D and
#   DirectWrite go together in 6.4 (with only direct2d off, every program fails to link).
#   FreeType is off by its feature (from 6.5 on, -no-freetype only turns away the system's
#   copy and Qt builds its own), so the offscreen platform is not built either (the tests use
#   minimal or windows).
# - Modules the updater does not use: OpenGL, Vulkan, D-Bus, SQL, network, printing,
#   concurrent, XML.
# - Formats and texts it does not read or write: JPEG, GIF, ICO, PPM and XBM images, movies,
#   PDF, pictures, Markdown and ODF; MIME types and their database (nothing looks a type up).
# - Widgets and dialogs it does not show, on 6.4 only (see below). Its window is check boxes, a
#   group box, labels, two bars of its own, a rich-text panel with its context menu, and
#   message boxes; the folder browser on Windows is the shell's. Off: the graphics view and
#   effects, main windows, docks, tool bars and boxes, menu bars, MDI, tab widgets, splitters,
#   stacked widgets, item views, line edits, spin boxes, combo boxes, calendars, date and key
#   editors, the LCD, the dial, radio and command-link buttons, the wizard, Qt's own file,
#   colour, font, input, progress and error dialogs, splash screens, size grips, rubber bands,
#   kinetic scrolling, gestures, "What's this?", menu and tooltip animations, style sheets, the
#   undo framework and views, validators, models of items and of the file system, the system
#   tray, desktop services. The tab bar and the tool button stay: the Windows Vista style
#   refers to them.
# - Core parts it does not call: processes, shared memory and system semaphores, the command
#   line parser, the Jalali, Hijri and Islamic civil calendars.
# Kept on purpose: the themed Windows style (the window's look), Fusion (the style Qt falls
# back to), accessibility, the translator (Qt's own texts in Portuguese), rich text (the log
# panel and the message boxes), the clipboard, drag and drop, the minimal platform of the tests.
configure_options="-release -static -static-runtime -qt-host-path /usr
 -nomake examples -nomake tests -no-pkg-config
 -optimize-size -gc-binaries
 -no-feature-tabletevent -no-direct2d -no-feature-directwrite -no-feature-freetype
 -no-opengl -no-feature-vulkan -no-dbus
 -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent -no-feature-xml
 -qt-zlib -qt-pcre -qt-doubleconversion -qt-libpng -qt-harfbuzz -no-icu
 -no-libjpeg -no-gif -no-ico -no-feature-imageformat_ppm -no-feature-imageformat_xbm
 -no-feature-movie -no-feature-pdf -no-feature-picture
 -no-feature-textmarkdownreader -no-feature-textmarkdownwriter -no-feature-textodfwriter
 -no-feature-mimetype -no-feature-mimetype-database
 -no-feature-graphicsview -no-feature-graphicseffect -no-feature-mainwindow -no-feature-dockwidget
 -no-feature-toolbar -no-feature-toolbox -no-feature-menubar -no-feature-mdiarea
 -no-feature-tabwidget -no-feature-splitter -no-feature-stackedwidget -no-feature-itemviews
 -no-feature-lineedit -no-feature-spinbox -no-feature-combobox -no-feature-fontcombobox
 -no-feature-calendarwidget -no-feature-datetimeedit -no-feature-keysequenceedit
 -no-feature-lcdnumber -no-feature-dial -no-feature-radiobutton -no-feature-commandlinkbutton
 -no-feature-wizard -no-feature-filedialog -no-feature-colordialog -no-feature-fontdialog
 -no-feature-inputdialog -no-feature-progressdialog -no-feature-errormessage
 -no-feature-splashscreen -no-feature-sizegrip -no-feature-rubberband -no-feature-scroller
 -no-feature-gestures -no-feature-whatsthis -no-feature-effects -no-feature-style-stylesheet
 -no-feature-undocommand -no-feature-undostack -no-feature-undogroup -no-feature-undoview
 -no-feature-validator -no-feature-standarditemmodel -no-feature-filesystemmodel
 -no-feature-systemtrayicon -no-feature-desktopservices
 -no-feature-process -no-feature-sharedmemory -no-feature-systemsemaphore
 -no-feature-commandlineparser
 -no-feature-jalalicalendar -no-feature-hijricalendar -no-feature-islamiccivilcalendar"

# From Qt 6.5 on (Debian 13 has 6.8):
# - The Windows platform plugin's font database is written for DirectWrite whatever the feature
#   says ("'IDWriteFontFace' does not name a type" without it), and Gui's shared font code
#   declares DirectWrite's font loader but defines it only with Direct2D ("invalid application
#   of 'sizeof' to incomplete type 'QCustomFontFileLoader'" without it). Both stay on there, as
#   in Qt's own Windows builds; MinGW-w64 has their headers. The Direct2D platform plugin is
#   then built too, and nothing links it.
# - The Windows styles (now the "modernwindows" plugin, with the Windows 11 style) include and
#   cast to radio buttons, input dialogs, item views, line edits, spin boxes, combo boxes, tab
#   widgets, MDI areas, rubber bands, graphics views and more without asking whether they are
#   configured, and 6.4's patch does not apply to them: the widgets and dialogs stay on there
#   (the lines from the graphics view to desktop services above).
case "$upstream" in
  6.4.*) ;;
  *) configure_options=$(printf '%s\n' "$configure_options" \
       | sed -e 's/ -no-direct2d//' -e 's/ -no-feature-directwrite//' \
             -e '/-no-feature-graphicsview/,/-no-feature-desktopservices/d') ;;
esac

# Changes to Qt's source, after Debian's patches (their text is part of the cache's name):
# - The styles' private header uses QHash, which it reaches in 6.4 only through the item
#   model header that item views bring; with item views off it has to include it itself.
# - The file that keeps 6.3's removed functions for shared builds defines those of the tool
#   bar and the menu bar without asking whether they are configured.
# - 6.4's Windows Vista style (and the XP style beneath it) draws and polishes spin boxes, item
#   views, tool bars and tab widgets without asking whether they are configured:
#   qt-mingw/qt-6.4-windowsvista-features.patch puts each of those places under its feature.
# - HarfBuzz is written to be compiled as one translation unit (its own harfbuzz.cc does
#   that): each of its files instantiates the same font-table templates again, so Qt's one
#   object per file makes it the dearest library of the build. One unity batch compiles the
#   same sources with the same flags: 57 processor seconds on 6.4, where 6.8's build spent 430
#   on it file by file. GCC then inlines differently at -Os: Pravex.exe grows by 290 KB.
# - Regular expressions are interpreted, not compiled to machine code: PCRE2's JIT compiler
#   (145 KB of Pravex.exe) is switched off by its own macro, as Qt does on Windows on ARM.
#   Qt's own uses of QRegularExpression are few and short; the results are the same.
# - The images of the common style and of the macOS style are left out of Widgets' resources
#   (360 KB of Pravex.exe). They are the fallback of QStyle::standardIcon and of the Mac's dock
#   buttons; on Windows the platform theme gives the icons a program shows (the message boxes'
#   among them, from the system), and the program shows no other standard icon. (QApplication
#   loads the common style's resource by name: that call goes too.)
patch_source() {
  printf '\nset_target_properties(BundledHarfbuzz PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)\n' \
    >>"$1/src/3rdparty/harfbuzz-ng/CMakeLists.txt"
  printf '\ntarget_compile_definitions(BundledPcre2 PRIVATE PCRE2_DISABLE_JIT)\n' \
    >>"$1/src/3rdparty/pcre2/CMakeLists.txt"
  sed -i -e 's/^qt_internal_add_resource(Widgets "qstyle"$/set(qstyle_resource_files)\n&/' \
    -e 's/^qt_internal_add_resource(Widgets "qstyle1"$/set(qstyle1_resource_files)\n&/' \
    "$1/src/widgets/CMakeLists.txt"
  sed -i '/^    Q_INIT_RESOURCE(qstyle);$/d' "$1/src/widgets/kernel/qapplication.cpp"
  sed -i '0,/^#include "qcommonstyle.h"/s//#include <QtCore\/qhash.h>\n&/' \
    "$1/src/widgets/styles/qcommonstyle_p.h"
  sed -i -e 's/^#include "qtoolbar.h"$/#if QT_CONFIG(toolbar)\n&/' \
    -e 's/^#include "qmenubar.h"$/#endif\n#if QT_CONFIG(menubar)\n&/' \
    -e 's/^\/\/ #include <qotherheader.h>$/#endif\n&/' \
    "$1/src/widgets/compat/removed_api.cpp"
  case "$upstream" in
    6.4.*) patch -p1 --forward --quiet -d "$1" <"$here/qt-mingw/qt-6.4-windowsvista-features.patch" ;;
  esac
}
source_patches=$(sed -n '/^patch_source() {$/,/^}$/p' "$here/qt-mingw.sh"
  cat "$here"/qt-mingw/*.patch)

toolchain_text="set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER   $triplet-gcc-posix)
set(CMAKE_CXX_COMPILER $triplet-g++-posix)
set(CMAKE_RC_COMPILER  $triplet-windres)
set(CMAKE_C_COMPILER_AR       $triplet-gcc-ar-posix)
set(CMAKE_CXX_COMPILER_AR     $triplet-gcc-ar-posix)
set(CMAKE_C_COMPILER_RANLIB   $triplet-gcc-ranlib-posix)
set(CMAKE_CXX_COMPILER_RANLIB $triplet-gcc-ranlib-posix)
set(CMAKE_FIND_ROOT_PATH /usr/$triplet)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)"

compiler_version=$($triplet-g++-posix -dumpfullversion 2>/dev/null || echo none)
hash=$(printf '%s\n' "$host_version" "$configure_options" "$source_patches" "$toolchain_text" "$compiler_version" \
  | sha256sum | cut -c1-12)
prefix="$cache/qt-$upstream-$hash"

case "${1:-}" in
  --prefix) echo "$prefix"; exit 0 ;;
  --check)  [ -f "$prefix/.complete" ]; exit $? ;;
  "") ;;
  *) echo "usage: scripts/qt-mingw.sh [--prefix|--check]" >&2; exit 2 ;;
esac

[ -f "$prefix/.complete" ] && exit 0

if [ "$(id -u)" -ne 0 ] && ! mkdir -p "$cache" 2>/dev/null; then
  echo "qt-mingw: cannot create $cache (run as root or set NV_QT_MINGW_CACHE)" >&2
  exit 1
fi
mkdir -p "$cache"

# One build at a time: a second run waits for the first and then finds the cache.
exec 9>"$cache/.lock"
if ! flock -n 9; then
  echo "qt-mingw: another build of Qt for Windows is running; waiting for it"
  flock 9
fi
[ -f "$prefix/.complete" ] && exit 0

started=$(date +%s)
phase() { echo "qt-mingw: [$(( $(date +%s) - started ))s] $*"; }

work=$(mktemp -d "$cache/build-$hash.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

phase "building Qt $upstream for Windows once (about 20 minutes on 2 cores); cache: $prefix"

# --- source: a private apt configuration that only adds deb-src entries ---------------------
phase "fetching the qt6-base $host_version source package"
mkdir -p "$work/apt/sources" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
# The machine's Debian sources as deb-src entries, each once, with the keys the machine gives them.
"$here/apt-sources.sh" /etc/apt "$work/apt/sources/debian.sources"
apt_private() {
  apt-get -q \
    -o Dir::Etc::SourceList=/dev/null \
    -o Dir::Etc::SourceParts="$work/apt/sources" \
    -o Dir::State::Lists="$work/apt/lists" \
    -o Dir::Cache="$work/apt/cache" \
    -o APT::Sandbox::User=root \
    "$@"
}
apt_private update >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
# apt checks the downloaded files against the hashes of the signed Sources index.
(cd "$work/src" && apt_private source --download-only "qt6-base=$host_version") \
  >>"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }

phase "unpacking and applying Debian's patches"
dsc=$(ls "$work/src"/qt6-base_*.dsc)
dpkg-source -x "$dsc" "$work/src/qtbase" >"$work/unpack.log" 2>&1 \
  || { cat "$work/unpack.log" >&2; exit 1; }
rm -f "$work/src"/*.tar.* # the unpacked tree is all that is needed now
patch_source "$work/src/qtbase"

# --- configure and build --------------------------------------------------------------------
printf '%s\n' "$toolchain_text" >"$work/toolchain.cmake"
# Qt is configured for its final folder and installed into a staging copy of that path, which is
# renamed into place once complete (the same file system, so the rename is atomic).
stage="$work/stage"

phase "configuring"
mkdir -p "$work/build"
# shellcheck disable=SC2086
(cd "$work/build" && "$work/src/qtbase/configure" -prefix "$prefix" $configure_options \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >"$work/configure.log" 2>&1 \
  || { tail -n 60 "$work/configure.log" >&2; exit 1; }

phase "compiling (ninja -j$jobs); the counter is ninja's own"
# Every 25th step and the last one are shown; the whole log is printed when the build fails.
if ! (cd "$work/build" && NINJA_STATUS='[%f/%t] ' ninja -j"$jobs") >"$work/build.log" 2>&1; then
  grep -E 'error|Error|FAILED' "$work/build.log" | head -n 40 >&2
  tail -n 40 "$work/build.log" >&2
  exit 1
fi &
builder=$!
# Print the counter while the build runs, without flooding the output.
last=0
while kill -0 "$builder" 2>/dev/null; do
  sleep 20
  line=$(grep -o '^\[[0-9]*/[0-9]*\]' "$work/build.log" 2>/dev/null | tail -n 1 || true)
  if [ -n "$line" ] && [ "$line" != "$last" ]; then phase "compiling $line"; last=$line; fi
done
wait "$builder"

phase "installing"
(cd "$work/build" && DESTDIR="$stage" ninja install) >"$work/install.log" 2>&1 \
  || { tail -n 40 "$work/install.log" >&2; exit 1; }
# What the build cost, for the benchmark (bench/windows): wall seconds, and the processor
# seconds (user + system) of everything this script ran; `times` prints the children's on
# its second line, as minutes and seconds. (Not in a pipeline: a subshell has no children's
# times of its own.)
times >"$work/times"
awk -v wall=$(( $(date +%s) - started )) 'NR == 2 {
  cpu = 0
  for (i = 1; i <= 2; i++) { split($i, t, "m"); cpu += t[1] * 60 + t[2] }
  printf "wall_s %d\nprocessor_s %d\n", wall, cpu
}' "$work/times" >"$stage$prefix/.build-times"
printf 'qt6-base %s\nconfigure: %s\n' "$host_version" "$configure_options" >"$stage$prefix/.complete"
rm -rf "$prefix"
mv "$stage$prefix" "$prefix"
phase "done: $prefix ($(du -sh "$prefix" | cut -f1)); $(tr '\n' ' ' <"$prefix/.build-times")"
