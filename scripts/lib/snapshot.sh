# shellcheck shell=sh
# What a run changed in an installation.

# snapshot FOLDER: a line for each file (its path, a tab, a checksum of its
# content) and for each folder (its path with a final /, a tab, "folder") of
# FOLDER, sorted.
snapshot() {
  (cd "$1" && { find . -type f -exec md5sum {} + | sed 's/^\([0-9a-f]*\)  \(.*\)$/\2\t\1/'
                find . -mindepth 1 -type d | sed 's|$|/\tfolder|'; } | sort)
}

# changes BEFORE AFTER: what changed between two snapshots, a line each,
# sorted: "added    PATH", "removed  PATH", "replaced PATH" (other content),
# "renamed  OLD -> NEW" (a file that went away while one with the same
# content came).
changes() {
  awk -F'\t' 'NR == FNR { before[$1] = $2; next }
              { after[$1] = $2 }
              END {
                for (f in after) if (!(f in before)) added[f] = 1
                for (f in before) {
                  if (f in after) {
                    if (before[f] != after[f]) print "replaced " f
                    continue
                  }
                  to = ""
                  if (before[f] != "folder")
                    for (g in added) if (after[g] == before[f]) { to = g; break }
                  if (to != "") { print "renamed  " f " -> " to; delete added[to] }
                  else print "removed  " f
                }
                for (g in added) print "added    " g
              }' "$1" "$2" | sort -k1,1 -k2
}
