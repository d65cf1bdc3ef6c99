#!/bin/sh
# The reference benchmark names its results as sortlog's export does and
# sorts correctly: run it at the first size only.
set -eu
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$1" --benchmark_filter='/10000/' --benchmark_out="$out" --benchmark_out_format=json >/dev/null
status=0
for name in std_sort/10000 tbb_parallel_sort/10000 std_sort/10000_median \
  tbb_parallel_sort/10000_median; do
  grep -q "\"name\": \"$name\"," "$out" || { echo "no result named $name"; status=1; }
done
if grep -q '"error_occurred": true' "$out"; then echo "a sort came out unsorted"; status=1; fi
exit "$status"
