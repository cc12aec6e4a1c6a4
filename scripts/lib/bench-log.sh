# shellcheck shell=sh
# The figures of log_rewrite_bench (bench/updater/LogRewriteBench.cpp), from
# the Linux benchmarks and the Windows ones under Wine alike.

# log_rewrite_figures COMMAND FOLDER: runs COMMAND (the bench, or a command
# line that starts it under Wine, one word per argument after it) at 100 files
# (5 rounds) and at PRAVEX_BENCH_LOG_FILES files (default 3000, 1 round) in
# FOLDER (a Windows path for Wine: the last argument as the bench sees it), and
# prints what the rewrites cost per file beside the run without them and
# against the one-second pause.
log_rewrite_figures() {
  for files_rounds in "100 5" "${PRAVEX_BENCH_LOG_FILES:-3000} 1"; do
    # shellcheck disable=SC2086 # FILES and ROUNDS, one word each
    set -- "$1" "$2" $files_rounds
    out=$($1 "$3" "$4" "$2") || { echo "   log_rewrite_bench failed"; return 1; }
    echo "$out" | awk -v n="$3" -v r="$4" '{ v[$1] = $2 } END {
      printf "   %d files (median of %d): without rewrites %.3f s (%.2f ms per file); log %.0f KB at the end\n", n, r, v["none_s"], v["none_s"] * 1000 / n, v["log_bytes"] / 1000
      printf "      a rewrite after every file: +%.2f ms per file = %.2f%% of the pause\n", (v["every_s"] - v["none_s"]) * 1000 / n, (v["every_s"] - v["none_s"]) * 100 / n
      printf "      as the run schedules them (at most one per 5 s of files): +%.2f ms per file = %.2f%% of the pause\n", (v["scheduled_s"] - v["none_s"]) * 1000 / n, (v["scheduled_s"] - v["none_s"]) * 100 / n
    }'
    set -- "$1" "$2"
  done
}
