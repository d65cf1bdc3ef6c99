#!/usr/bin/env bash
# Google Benchmark's own compare.py (Debian's libbenchmark-tools, with
# python3-scipy for its U test) reads sortlog's JSON in both of its modes:
# sorts against each other in one log, and one log against another. Logs are
# written by synthetic_log through the programs' own record writers, with
# failures in them, which the JSON leaves out.
#
# usage: compare_py_test.sh BUILD_DIR   (the directory of sortlog and synthetic_log)
# Exits 77 (skipped) when compare.py is not installed, except in CI.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
compare=/usr/share/benchmark/compare.py
python=/usr/bin/python3

if [ ! -f "$compare" ] || ! "$python" -c 'import scipy' 2>/dev/null; then
  if [ -n "${CI:-}" ]; then
    echo "FAIL: compare.py or scipy is missing; install libbenchmark-tools and python3-scipy"
    exit 1
  fi
  echo "SKIP: $compare or scipy is missing; install libbenchmark-tools and python3-scipy"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mkdir a b
(cd a && "$build_dir/synthetic_log" 12 0.03)
(cd b && "$build_dir/synthetic_log" 9 0.03 1.1)
# b's runs as sortrun records them, which fill the JSON's context.
for round in 1 2 3 4 5 6 7 8 9; do
  printf '{"round":%s,"cpus":[0,1],"others_cpu":0.01,"load_before":0.%s0,"status":0,"records":18,"host":"box","cpu_model":"Test CPU","logical_cpus":2}\n' "$round" "$round"
done >b/runs.jsonl
"$build_dir/sortlog" --json "a/test log.txt" >A.json
"$build_dir/sortlog" --json "b/test log.txt" >B.json

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# The test is worth something only if the logs hold failures to leave out.
grep -q '_failure,' <("$build_dir/sortlog" --csv "a/test log.txt") ||
  fail "the log has no failures to leave out of the JSON"

# Strict JSON: Python would take NaN and Infinity, other readers do not.
"$python" -c '
import json, sys
def refuse(constant):
    sys.exit("not JSON: " + constant)
for name in sys.argv[1:]:
    with open(name) as f:
        json.load(f, parse_constant=refuse)
' A.json B.json || fail "sortlog --json wrote no strict JSON"

"$python" - B.json <<'PYTHON' || fail "the context of b's JSON does not tell its machine"
import json, sys
context = json.load(open(sys.argv[1]))["context"]
assert (context["host_name"], context["num_cpus"], context["cpu_model"], context["load_avg"]) == \
    ("box", 2, "Test CPU", [0.5]), context
PYTHON

# The sizes of the series, as sortlog knows them (not from the JSON under test).
sizes=$("$build_dir/sortlog" --compare "a/test log.txt" --csv "a/test log.txt" | tail -n +2 | grep -v "^all," | cut -d, -f1)
[ "$(echo "$sizes" | wc -l)" -eq 18 ] || fail "expected 18 sizes, got: $sizes"

run_compare() {
  local output=$1
  shift
  if ! "$python" "$compare" --no-color "$@" >"$output" 2>"$output.err"; then
    fail "compare.py $* exited non-zero"
    cat "$output.err"
  fi
  echo "== compare.py $*: $(wc -l <"$output") lines"
}

run_compare filters.txt filters A.json std_sort tbb_parallel_sort
run_compare benchmarks.txt benchmarks A.json B.json

for size in $sizes; do
  grep -qF "[std_sort vs. tbb_parallel_sort]/$size " filters.txt ||
    fail "filters: size $size is missing"
  grep -qF "[std_sort vs. tbb_parallel_sort]/${size}_pvalue " filters.txt ||
    fail "filters: no U test at size $size"
  grep -qF "[std_sort vs. tbb_parallel_sort]/${size}_median " filters.txt ||
    fail "filters: no median at size $size"
  for name in std_sort tbb_parallel_sort; do
    grep -qF "$name/$size " benchmarks.txt || fail "benchmarks: $name/$size is missing"
    grep -qF "$name/${size}_pvalue " benchmarks.txt || fail "benchmarks: no U test of $name/$size"
  done
done
grep -qF "OVERALL_GEOMEAN" benchmarks.txt || fail "benchmarks: no OVERALL_GEOMEAN"

if [ "$failed" -ne 0 ]; then
  echo "--- filters.txt"
  cat filters.txt
  echo "--- benchmarks.txt"
  cat benchmarks.txt
  exit 1
fi
echo "compare.py read sortlog's JSON in both modes, every size present"
