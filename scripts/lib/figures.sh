# shellcheck shell=sh
# The benchmarks' figures.

# median: the median of the numbers on the standard input, one a line: the
# middle one of an odd count, the mean of the two middle ones of an even
# count (not the lower of them, which would lean towards the faster runs).
median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
