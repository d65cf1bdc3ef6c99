#!/usr/bin/env bash
# The manual pages: groff formats them without a warning at any usual width;
# sortlog(1) lists exactly the options of `sortlog --help` and its exit
# statuses; velmora(1) and tessik(1) list every exit status of
# bench/exit_status.h; sortrun(1) lists exactly the options of `sortrun
# --help`, and both every exit status of runner/exit_status.h.
#   man_pages_test.sh SOURCE_DIR SORTLOG SORTRUN
# Exits 77 (skipped) without groff, except in CI.
set -uo pipefail
root=$1
sortlog=$2
sortrun=$3
. "$root/tests/shell_test_lib.sh"

if ! command -v groff >/dev/null; then
  if [ -n "${CI:-}" ]; then
    echo "FAIL: groff is missing; install groff-base"
    exit 1
  fi
  echo "SKIP: groff is missing; install groff-base"
  exit 77
fi

pages=("$root"/man/velmora.1 "$root"/man/tessik.1 "$root"/man/sortlog.1 "$root"/man/sortrun.1)
for page in "${pages[@]}"; do
  # Typeset as for PostScript, and as man shows it on terminals of 60, 80
  # and 120 columns.
  for device in "" "-Tutf8 -rLL=58n" "-Tutf8 -rLL=78n" "-Tutf8 -rLL=118n"; do
    # shellcheck disable=SC2086
    warnings=$(groff -ww -z -man $device "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff -ww -man $device $(basename "$page"): $warnings"
  done
done

# What a section of a page lists: the words after each .TP, with roff's \- as
# '-', one a line; $2 is the section's name, $3 a pattern the words must match.
tagged() {
  awk -v section="$2" -v pattern="$3" '
    /^\.SH / { listing = ($0 == ".SH " section); next }
    listing && /^\.TP/ { tag = 1; next }
    listing && tag {
      tag = 0
      gsub(/\\-/, "-")
      n = split($0, words, /[ "]+/)
      for (i = 2; i <= n; ++i) if (words[i] ~ pattern) print words[i]
    }' "$1" | LC_ALL=C sort
}

from_help=$(help_options "$sortlog")
from_page=$(tagged "$root/man/sortlog.1" OPTIONS '^--?([a-z][a-z-]*)?$')
[ -n "$from_help" ] || fail "no options found in sortlog --help"
[ "$from_page" = "$from_help" ] ||
  fail "sortlog(1) lists the options"$'\n'"$from_page"$'\n'"and sortlog --help"$'\n'"$from_help"

help_statuses=$("$sortlog" --help | awk '/^Exit status:/ { on = 1; next } on && /^  [0-9]/ { print $1 }' | LC_ALL=C sort)
page_statuses=$(tagged "$root/man/sortlog.1" "EXIT STATUS" '^[0-9]+$')
[ "$page_statuses" = "$help_statuses" ] ||
  fail "sortlog(1) lists the statuses $(echo $page_statuses), sortlog --help $(echo $help_statuses)"

bench_statuses=$(sed -n 's/^constexpr int [a-z_]* = \([0-9]*\);.*/\1/p' "$root/bench/exit_status.h" | LC_ALL=C sort)
for page in velmora tessik; do
  statuses=$(tagged "$root/man/$page.1" "EXIT STATUS" '^[0-9]+$')
  [ "$statuses" = "$bench_statuses" ] ||
    fail "$page(1) lists the statuses $(echo $statuses), bench/exit_status.h $(echo $bench_statuses)"
done

from_help=$(help_options "$sortrun")
from_page=$(tagged "$root/man/sortrun.1" OPTIONS '^--?([a-z][a-z-]*)?$')
[ -n "$from_help" ] || fail "no options found in sortrun --help"
[ "$from_page" = "$from_help" ] ||
  fail "sortrun(1) lists the options"$'\n'"$from_page"$'\n'"and sortrun --help"$'\n'"$from_help"
runner_statuses=$(sed -n 's/^constexpr int [a-z_]* = \([0-9]*\);.*/\1/p' "$root/runner/exit_status.h" | LC_ALL=C sort)
statuses=$(tagged "$root/man/sortrun.1" "EXIT STATUS" '^[0-9]+$')
[ "$statuses" = "$runner_statuses" ] ||
  fail "sortrun(1) lists the statuses $(echo $statuses), runner/exit_status.h $(echo $runner_statuses)"
help_statuses=$("$sortrun" --help | awk '/^Exit status:/ { on = 1; next } on && /^  [0-9]/ { print $1 }' | LC_ALL=C sort)
[ "$help_statuses" = "$runner_statuses" ] ||
  fail "sortrun --help lists the statuses $(echo $help_statuses), runner/exit_status.h $(echo $runner_statuses)"

exit "$failures"
