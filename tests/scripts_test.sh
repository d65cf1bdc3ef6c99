#!/usr/bin/env bash
# The scripts and tools a user runs by hand answer --help with their usage
# and do nothing else, and refuse what they do not understand with status 2
# and nothing written.
#   scripts_test.sh SOURCE_DIR BUILD_DIR   (BUILD_DIR holds synthetic_log)
set -uo pipefail
root=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
. "$root/tests/shell_test_lib.sh"

enter_scratch

for option in --help -h; do
  BUILD_DIR="$scratch/setup-build" "$root/scripts/setup" "$option" >out 2>err
  status=$?
  [ "$status" -eq 0 ] || fail "scripts/setup $option exited $status: $(cat err)"
  grep -q "^  scripts/setup \[--quiet\] \[--target NAME\]" out ||
    fail "scripts/setup $option shows no usage: $(head -n 3 out)"
  [ ! -s err ] || fail "scripts/setup $option printed on standard error: $(cat err)"
  [ ! -e setup-build ] || fail "scripts/setup $option configured a build"
done

"$build/synthetic_log" --help >out 2>err
status=$?
[ "$status" -eq 0 ] || fail "synthetic_log --help exited $status"
grep -q "^usage: synthetic_log RUNS" out || fail "synthetic_log --help: $(cat out)"
[ ! -e "test log.txt" ] || fail "synthetic_log --help wrote a log"

refused=("" abc 0 -3 2x "2 abc" "2 1.5" "2 -0.1" "2 0.1 0" "2 0.1 nan" "2 0.1 1 extra" "--runs 2")
for arguments in "${refused[@]}"; do
  # shellcheck disable=SC2086
  "$build/synthetic_log" $arguments >out 2>err
  status=$?
  [ "$status" -eq 2 ] || fail "synthetic_log $arguments exited $status, not 2"
  grep -q "^usage: synthetic_log RUNS" err || fail "synthetic_log $arguments: no usage: $(cat err)"
  [ ! -s out ] || fail "synthetic_log $arguments printed: $(cat out)"
  [ ! -e "test log.txt" ] || fail "synthetic_log $arguments wrote a log"
  rm -f "test log.txt"
done

"$build/synthetic_log" 3 0 1.5 || fail "synthetic_log 3 0 1.5 exited $?"
[ "$(grep -c "^Size = 10000 $" "test log.txt")" -eq 3 ] || fail "synthetic_log 3 wrote no 3 runs"

exit "$failures"
