#!/bin/sh
# Checks Pravex.exe as a Windows user gets it (read with MinGW's objdump): a
# GUI-subsystem program that needs only Windows' own DLLs (no MinGW runtime,
# no Qt DLL beside it), with a version resource that carries the version of
# updater/VERSION, and a long-path-aware manifest that declares Windows 10 and
# later only; its headers mark it run-from-swap, terminal-server aware and for
# subsystem 10.0, with a valid checksum. The same checks hold for the signed
# Pravex.exe of the zip.
#   check_exe.sh OBJDUMP EXE VERSION     (exit 77: no EXE, where the signing
#                                        test made no signed one)
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
objdump=$1
exe=$2
version=$3
status=0

require_commands osslsigncode
[ -f "$exe" ] || skip "no $exe"
headers=$("$objdump" -p "$exe")
# header NAME: the value of the line NAME of objdump's headers.
header() { echo "$headers" | awk -v k="$1" '$1 == k { print $2; exit }'; }
bad() { echo "check_exe: $exe $*" >&2; status=1; }

subsystem=$(header Subsystem)
[ "$subsystem" = "00000002" ] || bad "is not a Windows GUI program (subsystem $subsystem)"

# Copied to the page file when started from a share or a removable disk
# (IMAGE_FILE_NET_RUN_FROM_SWAP 0x0800, IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP
# 0x0400), terminal-server aware (0x8000 of DllCharacteristics), subsystem
# version 10.0, and a checksum that is the file's own (osslsigncode computes
# it apart from the build's tool: it names a mismatch "Calculated PE checksum").
characteristics=$(header Characteristics)
[ $((characteristics & 0x0c00)) -eq $((0x0c00)) ] ||
  bad "is not marked run-from-swap for network and removable media (Characteristics $characteristics)"
dll_characteristics=$(header DllCharacteristics)
[ $((0x$dll_characteristics & 0x8000)) -ne 0 ] ||
  bad "is not terminal-server aware (DllCharacteristics $dll_characteristics)"
subsystem_version=$(header MajorSubsystemVersion).$(header MinorSubsystemVersion)
[ "$subsystem_version" = 10.0 ] || bad "declares subsystem version $subsystem_version, not 10.0"
checksum=$(header CheckSum)
verified=$(osslsigncode verify -in "$exe" 2>&1 || true)
if [ $((0x$checksum)) -eq 0 ] || echo "$verified" | grep -q 'Calculated PE checksum'; then
  bad "has a PE checksum ($checksum) that is not the file's: $(one_line "$(echo "$verified" | grep -i checksum)")"
fi

# Windows' own DLLs and API sets; anything else would have to lie beside the program.
imported=$(pe_imports "$objdump" "$exe")
foreign=$(echo "$imported" | grep -viE '^(api-ms-win-[a-z0-9-]+|advapi32|authz|bcrypt|comctl32|comdlg32|crypt32|d2d1|d3d9|d3d11|d3d12|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|mpr|msvcrt|netapi32|ntdll|ole32|oleaut32|rstrtmgr|setupapi|shcore|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|winspool\.drv|ws2_32|wtsapi32)\.dll$' || true)
if [ -n "$foreign" ]; then
  echo "check_exe: $exe needs DLLs that are not Windows' own: $(one_line "$foreign")" >&2
  status=1
fi

# The version resource's strings are UTF-16 in the .rsrc section: looked for
# as hex digits of that section.
hex_of() { od -An -tx1 -v | tr -d ' \n'; }
rsrc=$(mktemp)
"${objdump%objdump}objcopy" -O binary --only-section=.rsrc "$exe" "$rsrc"
resources=$(hex_of <"$rsrc")
rm -f "$rsrc"
for text in 'Atualização dos Sistemas Norvale Tecnologia' 'ProductName' 'Pravex' 'FileVersion' "$version"; do
  needle=$(printf '%s' "$text" | iconv -f UTF-8 -t UTF-16LE | hex_of)
  case "$resources" in
    *"$needle"*) ;;
    *) echo "check_exe: $exe has no \"$text\" in its resources" >&2; status=1 ;;
  esac
done

# The manifest is UTF-8 text there: it declares the program long-path aware,
# and Windows 10 (with 11) as the only Windows it supports.
has_text() { case "$resources" in *"$(printf '%s' "$1" | hex_of)"*) true ;; *) false ;; esac; }
has_text '<longPathAware' || { echo "check_exe: $exe has no longPathAware in its manifest" >&2; status=1; }
supported=$(printf '%s' '<supportedOS Id=' | hex_of)
declared=$(echo "$resources" | grep -o "$supported" | wc -l)
if [ "$declared" -ne 1 ] || ! has_text '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"'; then
  echo "check_exe: $exe does not declare Windows 10 alone in its manifest ($declared systems)" >&2
  status=1
fi

size=$(wc -c <"$exe")
[ $status -eq 0 ] && echo "$exe: Windows GUI, $size bytes, imports: $(one_line "$imported")"
exit $status
