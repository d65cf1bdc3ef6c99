#!/usr/bin/env bash
# The README's sample outputs are what the built programs print (sortlog's
# byte for byte, with the chart it writes under docs/; velmora's and
# tessik's, which depend on timing, in their shape). First scripts/readme-samples
# is tried on a made-up page, so that a checker that finds nothing cannot pass.
#   readme_samples_test.sh SOURCE_DIR PROGRAMS_DIR
# Exits 77 (skipped) without python3, except in CI.
set -uo pipefail
root=$(cd "$1" && pwd)
programs=$(cd "$2" && pwd)
. "$root/tests/shell_test_lib.sh"

if ! command -v python3 >/dev/null; then
  if [ -n "${CI:-}" ]; then
    echo "FAIL: python3 is missing"
    exit 1
  fi
  echo "SKIP: python3 is missing"
  exit 77
fi
samples=("$root/scripts/readme-samples" --programs "$programs")

enter_scratch

# A made-up page: an exact sample and a shape sample, each right, then each
# wrong; the rewrite mends the exact one and leaves the shape one as it is.
right=$(cat <<'EOF'
<!-- sample: printf 'a 1\nb\n' -->
```
$ printf 'a 1\nb\n'
a 1
b
```
<!-- sample shape: printf 'x = 0.25\ny\nz = 3e-05\n' -->
```
$ printf 'x = 0.25\ny\nz = 3e-05\n'
x = 1.5
...
z = 7
```
EOF
)
printf '%s\n' "$right" >right.md
"${samples[@]}" --check "$scratch/right.md" >out 2>&1 || fail "a right page is refused: $(cat out)"

printf '%s\n' "$right" | sed 's/^a 1$/a 2/; s/^z = 7$/z: 7/' >wrong.md
"${samples[@]}" --check "$scratch/wrong.md" >out 2>&1
status=$?
[ "$status" -eq 1 ] || fail "a wrong page: status $status, not 1"
[ "$(grep -c '^FAILED: ' out)" -eq 2 ] || fail "a wrong page: not its two faults named: $(cat out)"

"${samples[@]}" "$scratch/wrong.md" >out 2>&1 || fail "the rewrite failed: $(cat out)"
printf '%s\n' "$right" | sed 's/^z = 7$/z: 7/' >rewritten.md
cmp -s wrong.md rewritten.md || fail "the rewrite: $(diff rewritten.md wrong.md)"

printf '<!-- sample: true -->\ntext\n' >malformed.md
"${samples[@]}" --check "$scratch/malformed.md" >out 2>&1
status=$?
[ "$status" -eq 2 ] || fail "a sample without its block: status $status, not 2"

# Asked for help it shows its usage; an option it does not know is refused
# with its usage, before any page is read or written.
"${samples[@]}" --help >out 2>err || fail "--help exited $?"
grep -q '^usage: scripts/readme-samples' out || fail "--help shows no usage: $(cat out)"
cp wrong.md before.md
"${samples[@]}" --chekc "$scratch/wrong.md" >out 2>err
status=$?
[ "$status" -eq 2 ] || fail "an unknown option: status $status, not 2"
grep -q '^usage: scripts/readme-samples' err || fail "an unknown option: no usage: $(cat err)"
cmp -s wrong.md before.md || fail "an unknown option: the page was rewritten"

# The real pages.
"${samples[@]}" --check || fail "the README's samples differ from what the programs print (scripts/readme-samples rewrites them)"

exit "$failures"
