#!/usr/bin/env bash
# sortlog reads a log from standard input as "-", as filters do: the same
# output as from the file, for LOG and for BASELINE (not both), damage named
# as from "(standard input)", and a chart that is the file behind standard
# input refused like a chart over the log.
#   sortlog_stdin_test.sh BUILD_DIR   (the directory of sortlog and synthetic_log)
set -uo pipefail
build=$(cd "$1" && pwd)
sortlog="$build/sortlog"
. "$(dirname "$0")/shell_test_lib.sh"

# expect STATUS COMMAND...: runs it, with its output in out and err.
expect() {
  local expected=$1
  shift
  "$@" >out 2>err
  local status=$?
  [ "$status" -eq "$expected" ] || fail "$* exited $status, not $expected: $(cat err)"
}

enter_scratch
"$build/synthetic_log" 4 0.05 && mv "test log.txt" a.txt
"$build/synthetic_log" 3 0.05 1.2 && mv "test log.txt" b.txt

for options in "" "--runs" "--csv" "--compare b.txt --csv"; do
  # shellcheck disable=SC2086
  expect 0 "$sortlog" $options a.txt && mv out from_file
  # shellcheck disable=SC2086
  expect 0 "$sortlog" $options - <a.txt
  cmp -s out from_file || fail "sortlog $options - differs from sortlog $options a.txt"
done
# Through a pipe, as from another program.
expect 0 "$sortlog" --compare - --csv a.txt < <(cat b.txt)
"$sortlog" --compare b.txt --csv a.txt | cmp -s out - || fail "--compare - differs from the file"
expect 0 "$sortlog" --compare b.txt - <a.txt
grep -q "^Speedup in '(standard input)' against the baseline 'b.txt'$" out ||
  fail "the comparison names standard input: $(head -n 1 out)"
expect 0 "$sortlog" --json - <a.txt
grep -q '"executable": "(standard input)",' out || fail "the JSON names standard input"
# After --, "-" is still standard input.
expect 0 "$sortlog" --csv -- - <a.txt
cmp -s out <("$sortlog" --csv a.txt) || fail "sortlog -- - is not standard input"

expect 2 "$sortlog" --compare - - <a.txt
grep -q "cannot both be standard input" err || fail "both from standard input: $(cat err)"

# Among several logs, "-" is one of them, at most once, in its place.
expect 0 "$sortlog" --csv b.txt - <a.txt
grep -q '^(standard input),10000,4,' out || fail "side by side from standard input: $(cat out)"
[ "$(sed -n 2p out | cut -d, -f1)" = b.txt ] || fail "the logs out of order: $(sed -n 2p out)"
expect 0 "$sortlog" --compare b.txt --csv a.txt - <a.txt
[ "$(grep -c '^(standard input),' out)" = 19 ] || fail "each log's rows: $(cat out)"
cmp -s <(grep '^a.txt,' out | cut -d, -f2-) <(grep '^(standard input),' out | cut -d, -f2-) ||
  fail "standard input compares unlike its file"
expect 2 "$sortlog" a.txt - - <a.txt
grep -q "standard input ('-') can be one of the logs at most" err || fail "- twice: $(cat err)"
expect 2 "$sortlog" --compare - a.txt - <a.txt
grep -q "a log and the baseline cannot both be standard input" err || fail "$(cat err)"
expect 2 "$sortlog" --svg a.txt b.txt - <a.txt
[ "$(cat err)" = "sortlog: the chart 'a.txt' would overwrite the log '(standard input)'" ] ||
  fail "chart over standard input's file among several: $(cat err)"

# A chart over the file behind standard input would destroy the log.
cp a.txt before.txt
expect 2 "$sortlog" --svg a.txt - <a.txt
[ "$(cat err)" = "sortlog: the chart 'a.txt' would overwrite the log '(standard input)'" ] ||
  fail "chart over standard input's file: $(cat err)"
expect 2 "$sortlog" --compare - --svg a.txt b.txt <a.txt
cmp -s a.txt before.txt || fail "the log behind standard input was changed"
# A pipe is no file a chart could be.
expect 0 "$sortlog" --svg chart.svg - < <(cat a.txt)
grep -q "</svg>" chart.svg || fail "no chart from a piped log"

expect 0 "$sortlog" - < <(cat a.txt; printf '\n#### torn')
grep -q "^sortlog: (standard input):[0-9]*: not a log record; skipped$" err ||
  fail "damage on standard input: $(cat err)"
expect 3 "$sortlog" - </dev/null
[ "$(cat err)" = "sortlog: '(standard input)' holds no log record" ] ||
  fail "empty standard input: $(cat err)"
[ ! -s out ] || fail "empty standard input printed: $(cat out)"
expect 1 "$sortlog" - <.
[ "$(cat err)" = "sortlog: cannot read '(standard input)': Is a directory" ] ||
  fail "a directory on standard input: $(cat err)"

exit "$failures"
