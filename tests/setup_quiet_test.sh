#!/usr/bin/env bash
# scripts/setup --quiet: nothing on the terminal when every step succeeds; when
# one fails, its whole output on standard error and a failing status.
#   setup_quiet_test.sh SOURCE_DIR
set -u
root=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Configures a fresh build tree and "builds" the target that only lists the
# others: every line of both is kept back.
BUILD_DIR="$scratch/good" "$root/scripts/setup" --quiet --target help >"$scratch/out" 2>"$scratch/err"
status=$?
[ "$status" -eq 0 ] || fail "a good set-up exited $status: $(cat "$scratch/err")"
[ ! -s "$scratch/out" ] || fail "a good set-up printed: $(cat "$scratch/out")"
[ ! -s "$scratch/err" ] || fail "a good set-up printed on standard error: $(cat "$scratch/err")"

BUILD_DIR="$scratch/bad" "$root/scripts/setup" --quiet --target tessik \
  -DCMAKE_CXX_COMPILER=/nonexistent/c++ >"$scratch/out" 2>"$scratch/err"
status=$?
[ "$status" -ne 0 ] || fail "a failed configuration exited 0"
[ ! -s "$scratch/out" ] || fail "a failed set-up printed on standard output: $(cat "$scratch/out")"
# CMake's whole report, from its first line to the last, then which step failed.
head -n 1 "$scratch/err" | grep -q "^-- The CXX compiler identification" ||
  fail "the report does not start at CMake's first line: $(head -n 3 "$scratch/err")"
grep -q "CMake Error" "$scratch/err" || fail "no CMake error shown: $(cat "$scratch/err")"
tail -n 1 "$scratch/err" | grep -q "^scripts/setup: failed (1): cmake -S . -B" ||
  fail "the failed step is not named: $(tail -n 1 "$scratch/err")"

exit "$failures"
