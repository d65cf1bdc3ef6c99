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

# apt-get update that waits while another apt holds the lock of the package
# lists, which DPkg::Lock::Timeout does not cover in every apt: retried every
# 10 s for 10 minutes. The arguments are the command before `update`, as
# `apt_update sudo apt-get -q`; its output goes to standard output when it
# succeeds, to standard error when it fails (status 1).
apt_update() {
  local transcript status=1
  transcript=$(mktemp)
  for _ in $(seq 60); do
    if "$@" update >"$transcript" 2>&1; then
      status=0
      break
    fi
    grep -q "Could not get lock\|Unable to lock" "$transcript" || break
    sleep 10
  done
  if ((status)); then cat "$transcript" >&2; else cat "$transcript"; fi
  rm -f "$transcript"
  return "$status"
}
