# Shell functions the scripts share; sourced, not run.

# The median of the numbers on standard input, one a line (the mean of the
# two middle ones for an even count).
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# A line on standard error saying what a long script is doing now, so that
# its report on standard output stays the report: say "running velmora".
say() {
  echo "$(basename "$0"): $*" >&2
}

# The closing line of a check: "NAME: met" and status 0, or "NAME: missed"
# and status 1. $1 is the name, $2 true when every target was met.
verdict() {
  if [ "$2" = true ]; then
    echo "$1: met"
    return 0
  fi
  echo "$1: missed"
  return 1
}
