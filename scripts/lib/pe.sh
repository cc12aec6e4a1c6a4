# shellcheck shell=sh
# A Windows program's or DLL's tables, read with MinGW's objdump.

# pe_imports OBJDUMP FILE: the DLLs FILE imports, one a line.
pe_imports() {
  "$1" -p "$2" | awk '/DLL Name:/ { print $3 }'
}

# pe_exports OBJDUMP FILE: the names FILE exports, one a line, sorted. They
# follow the line "[Ordinal/Name Pointer] Table" up to a blank line, one per
# line as "[   0] Name". Only such lines are read: newer objdumps print a
# heading line ("[Ordinal] Name" or the like) under the table's title.
pe_exports() {
  "$1" -p "$2" | awk '
    /\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
    names && NF == 0 { exit }
    names && /^[ \t]*\[ *[0-9]+\]/ { print $NF }' | sort
}

# one_line TEXT: TEXT's lines joined by blanks.
one_line() { echo "$1" | tr '\n' ' '; }
