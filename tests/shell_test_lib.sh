# Shell functions the shell tests share; sourced, not run.

# Notes a failure and goes on; a test ends with `exit "$failures"`.
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# A scratch directory, removed when the test exits, as the working directory;
# its path is in $scratch.
enter_scratch() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  cd "$scratch" || exit 1
}

# The option names `sortlog --help` lists under "Options:", one a line, sorted:
# "-h" and "--help" from "-h, --help", "--svg" from "--svg CHART", and "--".
help_options() {
  "$1" --help | awk '
    /^Options:/ { listing = 1; next }
    listing && !/^ / { exit }
    listing && /^  -/ {
      label = $0; sub(/^  /, "", label); sub(/   .*/, "", label)
      n = split(label, names, /, /)
      for (i = 1; i <= n; ++i) { sub(/ .*/, "", names[i]); print names[i] }
    }' | LC_ALL=C sort
}
