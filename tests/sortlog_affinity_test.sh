#!/usr/bin/env bash
# sortlog's default ideal is the CPUs it may run on, as TBB counts them: run
# under taskset on one CPU, it says 1, and a log of speedup 2 from a larger
# machine is said to look like one, not a busy machine's.
#   sortlog_affinity_test.sh SORTLOG_DIR
# Exits 77 (skipped) without taskset.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sortlog=$1/sortlog
. "$root/tests/shell_test_lib.sh"

if ! command -v taskset >/dev/null; then
  echo "SKIP: taskset is missing (util-linux)"
  exit 77
fi
enter_scratch

for run in 1 2 3 4 5; do
  printf '\nSize = 10000 \nSequential time = 0.000500 \nParallel time = 0.000250 \nSpeedup of parallelism is 2.000000' >> log.txt
done
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')
out=$(taskset -c "$cpu" "$sortlog" log.txt 2>&1)
case $out in
  "ideal 1: the CPUs this process may run on (most speedups exceed it)"$'\n'"the log looks like one from a machine with more threads"*) ;;
  *) fail "under taskset -c $cpu: $out" ;;
esac
[[ $out == *"busy machine"* ]] && fail "called busy: $out"
out=$(taskset -c "$cpu" "$sortlog" --threads 2 log.txt 2>&1)
[[ $out == "ideal 2: --threads"$'\n'* ]] || fail "with --threads 2: $out"
exit "$failures"
