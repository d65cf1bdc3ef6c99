# Sourced by the tests of sortlog's manual page and completion.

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
